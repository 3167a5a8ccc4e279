#include "company/BenefitPlanEditor.h"

#include "ui_BenefitPlanEditor.h"

#include "company/BenefitPlanRules.h"
#include "company/CoverageEntries.h"
#include "employees/data/EmployeeDataModule.h"
#include "forms/FormRoutines.h"
#include "forms/MainCommands.h"
#include "forms/UserLabels.h"
#include "platform/data/Database.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/WaitCursor.h"
#include "platform/widgets/DBComboBox.h"
#include "platform/widgets/FormBinder.h"
#include "platform/widgets/FormNavigator.h"
#include "platform/widgets/ReportErrors.h"

#include <QApplication>
#include <QEvent>

namespace kodal::company {

namespace {

const QString kDuplicate = QStringLiteral("\r\nThis record already exists and cannot be applied.");

QString textOf(const data::Dataset &dataset, const char *name)
{
    return dataset.fieldByName(QString::fromLatin1(name))->asString();
}

} // namespace

BenefitPlanEditor::BenefitPlanEditor(employees::EmployeeDataModule &module, forms::MainCommands *commands,
                                     QWidget *parent)
    : forms::EditFormBase(parent), m_module(module), m_commands(commands),
      m_ui(std::make_unique<Ui::BenefitPlanEditor>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmBenefits")); // the form keeps the base's name
    setFixedSize(544, 375);
    // The form creates the pages inside the control; the control takes them in the form's order.
    widgets::PageControl *pages = m_ui->nbkMain;
    for (QWidget *page : {m_ui->tsGeneral, m_ui->ElTabSheet3, m_ui->ElTabSheet5, m_ui->ElTabSheet7,
                          m_ui->tsCoverages, m_ui->tsAdditionalInfo})
        pages->addPage(page, page->windowTitle());
    widgets::FormBinder(module).bind(*this);
    setUpForm();
    pages->changing().add([this](int from, int, bool &allow) { allow = allow && leaveGeneralPage(from); });
    connect(pages, &widgets::PageControl::currentChanged, this, [this] { updateStates(); });
    for (QCheckBox *box : {static_cast<QCheckBox *>(m_ui->chkES), static_cast<QCheckBox *>(m_ui->chkEC),
                           static_cast<QCheckBox *>(m_ui->chkEF)})
        connect(box, &QCheckBox::toggled, this, [this] { updateStates(); });
    connect(m_ui->PTEligibleTypes, &QComboBox::currentTextChanged, this, [this] { updateStates(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && isAncestorOf(now) && !qobject_cast<QAbstractButton *>(now))
            m_remembered = now;
    });
    connect(m_ui->HelpBtn, &QAbstractButton::clicked, this, [this] {
        // The base opened the help; the entry the user was in gets the focus back.
        if (m_remembered && m_remembered->isEnabled() && m_remembered->isVisible())
            m_remembered->setFocus();
    });
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label == m_ui->lblBenefitsEmail1 || label == m_ui->lblBenefitsEmail2 ||
            label->property("tag").toInt() == widgets::FormNavigator::SkipButtonTag)
            label->installEventFilter(this);
    }
    pages->setCurrentPage(m_ui->tsGeneral);
}

BenefitPlanEditor::~BenefitPlanEditor()
{
    // The data module outlives the window: nothing it sends while the window goes may reach it any more.
    for (data::Dataset *ds : m_module.datasets())
        disconnect(ds, nullptr, this, nullptr);
    disconnect(qApp, nullptr, this, nullptr);
}

QList<data::Dataset *> BenefitPlanEditor::editDatasets() const
{
    return {m_module.tBenefits};
}

data::Database *BenefitPlanEditor::database() const
{
    return m_module.Database1;
}

data::Dataset *BenefitPlanEditor::lookupTable() const
{
    return m_module.tLookups;
}

QWidget *BenefitPlanEditor::keyControl(data::Dataset &) const
{
    return m_ui->Benefits_Plan_Name;
}

bool BenefitPlanEditor::asksOnPageChange(const widgets::PageControl &, int) const
{
    // The pages show one row: moving between them keeps the edit open, asking nothing.
    return false;
}

bool BenefitPlanEditor::leaveGeneralPage(int from)
{
    if (isLoading() || m_ui->nbkMain->page(from) != m_ui->tsGeneral)
        return true;
    return !forms::missingRequiredField(m_ui->tsGeneral);
}

void BenefitPlanEditor::updateStates(QObject *sender)
{
    EditFormBase::updateStates(sender);
    if (m_ui && m_ui->nbkMain->currentPage() == m_ui->tsCoverages)
        updateCoverages();
}

void BenefitPlanEditor::updateCoverages()
{
    updateCoverageEntries(*m_ui->tsCoverages, *m_ui->PTEligibleTypes);
}

void BenefitPlanEditor::apply()
{
    setApplied(false);
    data::Table &plan = *m_module.tBenefits;
    if (!plan.isEditing()) {
        updateStates();
        return;
    }
    if (forms::missingRequiredField(m_ui->tsGeneral))
        return;
    const employees::KeyMemory &old = m_module.keyMemory();
    bool posted = false;
    widgets::ErrorTelling telling;
    telling.text = [](const data::DatabaseError &e) { return e.isKeyViolation() ? kDuplicate : QString(); };
    telling.beep = true;
    telling.afterwards = [this, &posted](const data::DatabaseError &) {
        // A refused row stays in edit with what the user typed; one already taken as posted shows the
        // stored plan again, since the transaction took it back.
        if (posted)
            data::showStoredRows(m_module.tBenefits);
        m_ui->nbkMain->setCurrentPage(m_ui->tsGeneral);
        m_ui->Benefits_Plan_Name->setFocus();
    };
    const bool saved = widgets::reportErrors(
        this,
        [&] {
            const ui::WaitCursor wait;
            writeEligibilityFlags(plan);
            const QString type = textOf(plan, "PlanType");
            const QString name = textOf(plan, "PlanName");
            // The elections and the plan change together or not at all.
            data::Transaction transaction(*m_module.Database1);
            if (type != old.planType || name != old.planName)
                carryPlanRename(*m_module.Database1, plan.fieldByName(u"PlanID")->value(), type, name);
            plan.post();
            posted = true;
            transaction.commit();
        },
        telling);
    setApplied(saved);
    updateStates();
}

void BenefitPlanEditor::showEvent(QShowEvent *event)
{
    EditFormBase::showEvent(event);
    forms::loadLabelCaptions(this);
    updateStates();
}

void BenefitPlanEditor::done(int result)
{
    // Every way out (Close, Esc, the title bar) ends here once the save question let the window go.
    forms::saveLabelCaptions(this, m_commands);
    EditFormBase::done(result);
}

bool BenefitPlanEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (auto *label = qobject_cast<QLabel *>(watched)) {
            if (label == m_ui->lblBenefitsEmail1 || label == m_ui->lblBenefitsEmail2) {
                forms::openLinkLabel(label);
                return true;
            }
            QString text = label->text();
            forms::editFieldLabel(label, text, m_commands ? m_commands->userSecurity() : nullptr);
            return true;
        }
    }
    return EditFormBase::eventFilter(watched, event);
}

} // namespace kodal::company
