// The applicant record editor: building the window, its state routine, the employer panel, the years of
// experience, help, labels and keys. The Apply steps and New are in ApplicantEditorApply.cpp.
#include "applicants/editor/ApplicantEditor.h"

#include "ui_ApplicantEditor.h"

#include "applicants/data/ApplicantDataModule.h"
#include "applicants/data/ApplicantLookups.h"
#include "applicants/editor/ApplicantRules.h"
#include "forms/FormRoutines.h"
#include "forms/MainCommands.h"
#include "forms/UserLabels.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/widgets/DBDateEdit.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/FocusScrollArea.h"
#include "platform/widgets/FormNavigator.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/ReportErrors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace kodal::applicants {

namespace {

struct Column
{
    const char *field;
    const char *heading;
    int width;
    Qt::Alignment alignment = Qt::AlignLeft;
};

void setColumns(widgets::DataGrid &grid, std::initializer_list<Column> columns)
{
    QList<widgets::GridColumn> list;
    for (const Column &c : columns) {
        widgets::GridColumn column;
        column.fieldName = QLatin1String(c.field);
        column.heading = QLatin1String(c.heading);
        column.width = c.width;
        column.alignment = c.alignment;
        list.append(column);
    }
    grid.setColumns(list);
}

bool isMailLabel(const QObject *label)
{
    const QString name = label->objectName();
    return name == QLatin1String("lblApplicantsEmail1") || name == QLatin1String("lblApplicantsEmail2");
}

} // namespace

ApplicantEditor::ApplicantEditor(ApplicantDataModule &module, forms::MainCommands *commands, QWidget *parent)
    : forms::EditFormBase(parent), m_module(module), m_commands(commands),
      m_ui(std::make_unique<Ui::ApplicantEditor>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmApplicants"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The pick lists of the lookup boxes, read while the window is open.
    m_lookups = new ApplicantLookups(m_module, this);

    // Each page scrolls where its entries need more height than the window gives (the General page, the
    // employer's details opened), keeping the focused entry in view.
    // Narrow margins leave the detail grids the width of their columns at the window's size.
    layout()->setContentsMargins(8, 8, 8, 8);
    for (QWidget *page : {m_ui->tsGeneral, m_ui->tsContactInfo, m_ui->tsJobInterest, m_ui->tsExperience,
                          m_ui->tsEducation, m_ui->tsTraining, m_ui->tsReferences, m_ui->tsInterviews}) {
        page->layout()->setContentsMargins(4, 4, 4, 4);
        m_ui->nbkApplicants->addPage(new widgets::FocusScrollArea(page), page->windowTitle());
    }
    // Eight tabs in the fixed width: narrower padding beside the captions keeps the last ones in sight.
    m_ui->nbkApplicants->setLeastTabPadding(3);
    // Tab runs from the applicant list and the navigator through the page to the buttons and back.
    forms::putLastInTabOrder(this,
                             {m_ui->ApplyBtn, m_ui->CancelBtn, m_ui->CloseBtn, m_ui->HelpBtn, m_ui->NewBtn});
    setUpGrids();
    setUpNavigator();
    m_lookups->binder().bind(*this);
    setUpForm();
    watchControls();
    m_ui->nbkApplicants->setCurrentIndex(General);
    forms::loadLabelCaptions(this);
    // 585 by 500 with a fixed border, whatever the desktop's font: where the tabs need more room their row
    // scrolls (its arrows, Ctrl+Tab), and a page taller than the room scrolls, rather than the window growing.
    setFixedSize(585, 500);
    // The employer panel takes the room its entries need, collapsed or not; the grid takes the rest.
    m_ui->pnlPreviousEmployer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    updateStates();
}

ApplicantEditor::~ApplicantEditor()
{
    // The data module outlives the window: nothing it sends while the window goes may reach it any more.
    for (data::Dataset *ds : m_module.datasets())
        disconnect(ds, nullptr, this, nullptr);
    disconnect(qApp, nullptr, this, nullptr);
}

void ApplicantEditor::setUpGrids()
{
    setColumns(*m_ui->grdExperience, {{"EmployerName", "Employer Name", 180},
                                      {"JobTitle", "Position/JobTitle", 180},
                                      {"BeginDate", "Begin Date", 80},
                                      {"EndDate", "End Date", 80}});
    setColumns(*m_ui->grdEducation, {{"DegreeType", "Degree Type", 100},
                                     {"CourseName", "Course Name", 180},
                                     {"GraduationDate", "Graduated", 80},
                                     {"InstitutionName", "Institution Name", 180}});
    setColumns(*m_ui->tsDBGrid1, {{"CompletionDate", "Completion Date", 100},
                                  {"TrainingDescription", "Training Name", 180},
                                  {"Proficiency", "Proficiency", 180},
                                  {"NumHours", "Num Hours", 80, Qt::AlignRight}});
    setColumns(*m_ui->grdReferences, {{"ReferenceName", "Reference Name", 180},
                                      {"ReferencePos", "Position/Title", 180},
                                      {"BusinessPhone", "Business Phone", 100},
                                      {"BusPhExt", "Bus Ph Ext", 80}});
    setColumns(*m_ui->grdInterviews, {{"InterviewDate", "Interview Date", 80},
                                      {"Supervisor", "Interviewed By", 260},
                                      {"InterviewGrade", "Interview Grade", 200}});
}

void ApplicantEditor::setUpNavigator()
{
    const struct
    {
        QToolButton *button;
        QStyle::StandardPixmap icon;
        std::function<void(data::Dataset &)> move;
    } buttons[] = {{m_ui->nbFirst, QStyle::SP_MediaSkipBackward, [](data::Dataset &d) { d.first(); }},
                   {m_ui->nbPrior, QStyle::SP_MediaSeekBackward, [](data::Dataset &d) { d.prior(); }},
                   {m_ui->nbNext, QStyle::SP_MediaSeekForward, [](data::Dataset &d) { d.next(); }},
                   {m_ui->nbLast, QStyle::SP_MediaSkipForward, [](data::Dataset &d) { d.last(); }},
                   {m_ui->nbRefresh, QStyle::SP_BrowserReload, [](data::Dataset &d) { d.refresh(); }}};
    for (const auto &b : buttons) {
        b.button->setIcon(style()->standardIcon(b.icon));
        connect(b.button, &QToolButton::clicked, this, [this, move = b.move] {
            widgets::reportErrors(this, [this, &move] { move(*m_module.tApplicants); });
        });
    }
}

void ApplicantEditor::watchControls()
{
    // A move to another applicant, and the detail rows that follow it, change what the pages offer.
    for (data::Dataset *ds : m_module.datasets()) {
        connect(ds, &data::Dataset::dataSetChanged, this, [this] { updateStates(); });
        connect(ds, &data::Dataset::scrolled, this, [this] { updateStates(); });
    }
    connect(m_module.tExperience, &data::Dataset::fieldChanged, this, [this] { showStoredYears(); });
    connect(m_ui->nbkApplicants, &widgets::PageControl::currentChanged, this,
            [this] { updateStates(m_ui->nbkApplicants); });
    connect(m_ui->ExperienceDetailsBtn, &QAbstractButton::clicked, this,
            &ApplicantEditor::toggleEmployerDetails);
    connect(m_ui->SpeedButton1, &QAbstractButton::clicked, this, [this] { m_ui->HelpBtn->click(); });
    connect(m_ui->HelpBtn, &QAbstractButton::clicked, this, [this] {
        if (m_rememberedControl && m_rememberedControl->isEnabled() && m_rememberedControl->isVisible())
            m_rememberedControl->setFocus();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { rememberFocus(now); });
    // The years are worked out as the user leaves either employment date.
    for (widgets::DBDateEdit *date : {m_ui->EmployedFromDate, m_ui->EmployedToDate})
        date->installEventFilter(this);
    for (QLabel *label : {m_ui->lblApplicantsEmail1, m_ui->lblApplicantsEmail2, m_ui->lblSSN})
        label->installEventFilter(this);
    for (widgets::DataGrid *grid : findChildren<widgets::DataGrid *>())
        grid->setMultiSelect(false);
}

void ApplicantEditor::rememberFocus(QWidget *now)
{
    if (!now || !isAncestorOf(now) || qobject_cast<QAbstractButton *>(now))
        return;
    m_rememberedControl = now;
}

void ApplicantEditor::toggleEmployerDetails()
{
    m_employerExpanded = !m_employerExpanded;
    updateStates(m_ui->ExperienceDetailsBtn);
}

void ApplicantEditor::showYearsOfExperience()
{
    data::Table *experience = m_module.tExperience;
    const QDate begin = m_ui->EmployedFromDate->date();
    const QDate end = m_ui->EmployedToDate->date();
    // Written only while the row is edited; a row missing a date, or ending before it began, has no years.
    if (experience->isEditing()) {
        widgets::reportErrors(this, [&] {
            const QString years = yearsOfExperience(begin, end);
            experience->fieldByName(u"YearsExperience")->setValue(years.isEmpty() ? QVariant() : years);
        });
    }
    showStoredYears();
}

void ApplicantEditor::updateStates(QObject *sender)
{
    const bool editing = isEditing();
    for (QWidget *w : std::initializer_list<QWidget *>{m_ui->ApplicantsList, m_ui->Navigator, m_ui->CloseBtn,
                                                       m_ui->NewBtn})
        w->setEnabled(!editing);
    m_ui->ApplyBtn->setEnabled(editing);
    m_ui->CancelBtn->setEnabled(editing);
    const int page = m_ui->nbkApplicants->currentIndex();
    m_ui->NewBtn->setVisible(page >= Experience);
    if (auto *grid = qobject_cast<widgets::DataGrid *>(sender)) {
        forms::setGridColors(grid);
        return;
    }
    // The pages of detail rows are greyed out until the applicant has a row there or New starts one.
    const struct
    {
        data::Table *table;
        QList<QWidget *> parts;
    } detailPages[] = {
        {m_module.tExperience,
         {m_ui->grdExperience, m_ui->lblEmployerName, m_ui->EmployerName, m_ui->pnlEmploymentHistory}},
        {m_module.tEducation, {m_ui->grdEducation, m_ui->grpEducation}},
        {m_module.tTraining, {m_ui->tsDBGrid1, m_ui->grpTraining}},
        {m_module.tReferences, {m_ui->grdReferences, m_ui->grpReferences}},
        {m_module.tInterviews, {m_ui->grdInterviews, m_ui->grpInterviews}},
    };
    for (const auto &d : detailPages) {
        const bool on =
            (d.table->isActive() && !d.table->isEmpty()) || d.table->state() == data::Dataset::State::Insert;
        for (QWidget *w : d.parts)
            w->setEnabled(on);
    }
    const bool hasExperience = (m_module.tExperience->isActive() && !m_module.tExperience->isEmpty()) ||
                               m_module.tExperience->state() == data::Dataset::State::Insert;
    m_ui->ExperienceDetailsBtn->setEnabled(hasExperience);
    m_ui->pnlEmployerDetails->setVisible(m_employerExpanded);
    // Collapsed, the panel is only as high as the employer's name.
    m_ui->pnlPreviousEmployer->setMaximumHeight(QWIDGETSIZE_MAX);
    m_ui->pnlPreviousEmployer->layout()->activate();
    if (!m_employerExpanded)
        m_ui->pnlPreviousEmployer->setMaximumHeight(m_ui->pnlPreviousEmployer->minimumSizeHint().height());
    m_ui->pnlEmployerDetails->setEnabled(m_employerExpanded && hasExperience);
    showStoredYears();
}

void ApplicantEditor::showStoredYears()
{
    const data::Field *years =
        m_module.tExperience->isActive() ? m_module.tExperience->findField(u"YearsExperience") : nullptr;
    m_ui->lblYearsExperience->setText(years && !m_module.tExperience->isEmpty() ? years->asString()
                                                                                : QString());
    m_ui->lblYearsExperience->setVisible(m_ui->EmployedFromDate->date().isValid() &&
                                         m_ui->EmployedToDate->date().isValid());
}

void ApplicantEditor::done(int result)
{
    // Every way out (Close, Esc, the title bar) ends here once the save question let the window go.
    forms::saveLabelCaptions(this, m_commands);
    EditFormBase::done(result);
}

void ApplicantEditor::reject()
{
    // Esc is Cancel while something is edited and Close otherwise: whichever of the two is enabled.
    if (isEditing()) {
        cancelEdits();
        return;
    }
    EditFormBase::reject();
}

bool ApplicantEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut &&
        (watched == m_ui->EmployedFromDate || watched == m_ui->EmployedToDate)) {
        showYearsOfExperience();
    } else if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
               qobject_cast<widgets::DataGrid *>(watched)) {
        updateStates(watched);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        if (auto *label = qobject_cast<QLabel *>(watched)) {
            if (isMailLabel(label)) {
                forms::openLinkLabel(label);
                return true;
            }
            if (label == m_ui->lblSSN) {
                QString text = label->text();
                forms::editFieldLabel(label, text, m_commands ? m_commands->userSecurity() : nullptr);
                return true;
            }
        }
    }
    return EditFormBase::eventFilter(watched, event);
}

} // namespace kodal::applicants
