// The employee record editor: building the window, its page tree, opening on a page, help, keys and labels.
// The state routine is in EmployeeEditorStates.cpp, the row commands in EmployeeEditorCommands.cpp.
#include "employees/editor/EmployeeEditor.h"

#include "ui_EmployeeEditor.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/editor/CompensationPage.h"
#include "employees/editor/ContactsPage.h"
#include "employees/editor/EducationPage.h"
#include "employees/editor/LeaveTalliesPage.h"
#include "employees/editor/LicensesPage.h"
#include "employees/editor/OrganizationPage.h"
#include "employees/editor/PropertyPage.h"
#include "employees/editor/ReportingPage.h"
#include "employees/editor/ReviewsPage.h"
#include "employees/editor/TrainingPage.h"
#include "employees/editor/pages/EmployeePicturePage.h"
#include "employees/editor/pages/InsStatusPage.h"
#include "employees/editor/pages/PersonalInfoPage.h"
#include "forms/FormRoutines.h"
#include "forms/HelpContexts.h"
#include "forms/MainCommands.h"
#include "forms/UserLabels.h"
#include "platform/ui/Desktop.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/FormBinder.h"
#include "platform/widgets/FormNavigator.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/ReportErrors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

#include <iterator>
#include <functional>

namespace kodal::employees {

namespace {

// The main-window command each tab follows: a tab shows only while the user can reach its command.
struct TabCommand
{
    const char *tab;
    const char *command;
};
constexpr TabCommand kTabCommands[] = {
    {"tsAssessments", "mnuAssessments"},
    {"tsCompensation", "smnuCompensation"},
    {"tsReporting", "smnuReporting"},
    {"tsReviews", "smnuReviews"},
    {"tsEEOCData", "mnuEEOCData"},
    {"tsEmployeeData", "mnuEmployeeData"},
    {"tsKnowledgeBase", "mnuKnowledgeBase"},
    {"tsLeaveTallies", "mnuLeaveTallies"},
    {"tsProperty", "mnuPropertyAssignments"},
    {"tsTraining", "smnuTraining"},
};

// Help contexts of the main tabs, in tab order.
constexpr int kHelpContexts[] = {forms::help::Assessments,  forms::help::EeocData,     forms::help::EmployeeData,
                                 forms::help::KnowledgeBase, forms::help::LeaveTallies, forms::help::PropertyAssignments};

// The labels that open a mail to the address of their field.
bool isMailLabel(const QObject *label)
{
    const QString name = label->objectName();
    return name == QLatin1String("lblEmployeeEmail1") || name == QLatin1String("lblEmployeeEmail2") ||
           name == QLatin1String("lblContactsEmail1");
}

// The labels the user may rename: user labels (tag 10), and two captions that last while the window is open.
bool isRenamableLabel(const QObject *label)
{
    const QString name = label->objectName();
    return label->property("tag").toInt() == widgets::FormNavigator::SkipButtonTag ||
           name == QLatin1String("lblEEOClass") || name == QLatin1String("lblReverifyI9");
}

} // namespace

EmployeeEditor::EmployeeEditor(EmployeeDataModule &module, forms::MainCommands *commands, QWidget *parent)
    : forms::EditFormBase(parent), m_module(module), m_commands(commands),
      m_ui(std::make_unique<Ui::EmployeeEditor>())
{
    m_ui->setupUi(this);
    // The form keeps a name the window already has: the pattern's own name gives way to this window's.
    setObjectName(QStringLiteral("frmEvents"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    createPages();
    putButtonsLastInTabOrder();
    // 603 by 500 whatever the desktop's font: where the main tabs need more room, their row scrolls (its
    // arrows, the arrow keys) rather than the window growing past the size it was laid out for.
    resize(603, 500);
    setUpNavigator();
    // The pages' controls are bound with the rest of the window, then the pattern is set up on all of it.
    widgets::FormBinder(module).bind(*this);
    setUpForm();
    showTabsByCommands();
    followDatasets();
    connect(m_ui->HelpBtn, &QAbstractButton::clicked, this, &EmployeeEditor::showHelp);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { rememberFocus(now); });
    watchLabels(*this);
    m_ui->nbkMain->setCurrentPage(m_ui->tsEmployeeData);
}

EmployeeEditor::~EmployeeEditor()
{
    // The data module outlives the window: nothing it sends while the window goes may reach it any more.
    disconnect(&m_module, nullptr, this, nullptr);
    for (data::Dataset *ds : m_module.datasets())
        disconnect(ds, nullptr, this, nullptr);
    disconnect(qApp, nullptr, this, nullptr);
    m_shown = false;
    hide();
}

void EmployeeEditor::createPages()
{
    auto add = [this](widgets::PageControl *pages, QWidget *page) {
        pages->addPage(page, page->windowTitle());
        if (auto *detail = qobject_cast<DetailPage *>(page)) {
            m_detailPages.append(detail);
            connect(detail, &DetailPage::built, this, [this, detail] { setUpBuiltPage(*detail); });
        }
        if (auto *own = qobject_cast<EmployeePage *>(page))
            m_employeePages.append(own);
    };
    // The employee pages set no caption of their own: the tree gives them theirs.
    auto addEmployeePage = [&](widgets::PageControl *pages, EmployeePage *page, const char *caption) {
        page->setWindowTitle(QLatin1String(caption));
        add(pages, page);
    };
    add(m_ui->nbkMain, m_ui->tsAssessments);
    add(m_ui->nbkMain, m_ui->tsEEOCData);
    add(m_ui->nbkMain, m_ui->tsEmployeeData);
    add(m_ui->nbkMain, m_ui->tsKnowledgeBase);
    m_leavePage = new LeaveTalliesPage(m_module);
    add(m_ui->nbkMain, m_leavePage);
    add(m_ui->nbkMain, new PropertyPage(m_module));

    add(m_ui->nbkAssessments, new ReportingPage(m_module));
    add(m_ui->nbkAssessments, new ReviewsPage(m_module));
    add(m_ui->nbkAssessments, new CompensationPage(m_module));
    add(m_ui->nbkEEOCData, new OrganizationPage(m_module));
    addEmployeePage(m_ui->nbkEEOCData, new InsStatusPage(m_module), "INS and Status");
    addEmployeePage(m_ui->nbkEmployeeData, new PersonalInfoPage(m_module), "Personal Info");
    add(m_ui->nbkEmployeeData, new ContactsPage(m_module));
    addEmployeePage(m_ui->nbkEmployeeData, new EmployeePicturePage(m_module), "Employee Picture");
    add(m_ui->nbkKnowledgeBase, new EducationPage(m_module));
    add(m_ui->nbkKnowledgeBase, new LicensesPage(m_module));
    add(m_ui->nbkKnowledgeBase, new TrainingPage(m_module));
    for (EmployeePage *page : std::as_const(m_employeePages))
        connect(page, &EmployeePage::statesChanged, this, [this] { updateStates(); });
}

void EmployeeEditor::setUpNavigator()
{
    const struct
    {
        QToolButton *button;
        QStyle::StandardPixmap icon;
    } buttons[] = {{m_ui->nbFirst, QStyle::SP_MediaSkipBackward},
                   {m_ui->nbPrior, QStyle::SP_MediaSeekBackward},
                   {m_ui->nbNext, QStyle::SP_MediaSeekForward},
                   {m_ui->nbLast, QStyle::SP_MediaSkipForward},
                   {m_ui->nbRefresh, QStyle::SP_BrowserReload}};
    for (const auto &b : buttons)
        b.button->setIcon(style()->standardIcon(b.icon));
    data::Dataset *employees = m_module.qEmployee;
    auto on = [this](QToolButton *button, std::function<void()> move) {
        connect(button, &QToolButton::clicked, this, [this, move] { widgets::reportErrors(this, move); });
    };
    on(m_ui->nbFirst, [employees] { employees->first(); });
    on(m_ui->nbPrior, [employees] { employees->prior(); });
    on(m_ui->nbNext, [employees] { employees->next(); });
    on(m_ui->nbLast, [employees] { employees->last(); });
    on(m_ui->nbRefresh, [employees] { employees->refresh(); });
}

void EmployeeEditor::showTabsByCommands()
{
    if (!m_commands)
        return;
    for (const TabCommand &tc : kTabCommands) {
        auto *tab = findChild<QWidget *>(QLatin1String(tc.tab));
        // A page sits in its page control's stack, below the control itself.
        widgets::PageControl *pages = nullptr;
        for (QWidget *w = tab ? tab->parentWidget() : nullptr; w && !pages; w = w->parentWidget())
            pages = qobject_cast<widgets::PageControl *>(w);
        if (pages)
            pages->setTabVisible(pages->indexOf(tab),
                                 m_commands->isCommandAvailable(QLatin1String(tc.command)));
    }
}

void EmployeeEditor::followDatasets()
{
    // A move to another employee, and the detail rows that follow it, change what the pages offer.
    connect(&m_module, &EmployeeDataModule::employeeStateChanged, this, [this] { updateStates(); });
    for (DetailPage *page : std::as_const(m_detailPages)) {
        for (data::Table *table : page->tables())
            connect(table, &data::Dataset::dataSetChanged, this, [this] { updateStates(); });
    }
    connect(m_module.tTrainingDetails, &data::Dataset::scrolled, this, [this] { updateStates(); });
    connect(m_module.tTrainingDetails, &data::Dataset::fieldChanged, this,
            [this] { updateTrainingRenewal(); });
    followPages(*this);
}

void EmployeeEditor::followPages(QWidget &part)
{
    for (auto *pages : part.findChildren<widgets::PageControl *>())
        connect(pages, &widgets::PageControl::currentChanged, this, [this, pages] {
            if (auto *own = qobject_cast<EmployeePage *>(pages->currentPage()))
                m_lastEmployeePage = own;
            updateStates(pages);
        });
}

void EmployeeEditor::watchLabels(QWidget &part)
{
    for (auto *label : part.findChildren<QLabel *>()) {
        if (isMailLabel(label) || isRenamableLabel(label))
            label->installEventFilter(this);
    }
}

// Tab runs from the employee list and the navigator through the pages to the buttons, and from the last
// button back to the list.
void EmployeeEditor::putButtonsLastInTabOrder()
{
    forms::putLastInTabOrder(this,
                             {m_ui->ApplyBtn, m_ui->CancelBtn, m_ui->CloseBtn, m_ui->HelpBtn, m_ui->btnAdd});
}

void EmployeeEditor::setUpBuiltPage(DetailPage &page)
{
    // As the rest of the window was at its creation: bound, set up, followed, its labels loaded.
    putButtonsLastInTabOrder();
    widgets::FormBinder(m_module).bind(page);
    setUpPart(page);
    followPages(page);
    watchLabels(page);
    if (m_shown) {
        forms::loadLabelCaptions(&page);
        forms::applyLabelHeadings(&page);
    }
    if (&page == m_leavePage) {
        connect(m_leavePage->adjustButton(), &QAbstractButton::clicked, this, [this] {
            if (m_commands)
                m_commands->runCommand(QStringLiteral("smnuLeaveSettings"));
            updateStates();
        });
    }
}

void EmployeeEditor::openOn(const QString &mainTab, const QString &subPage)
{
    if (auto *tab = m_ui->nbkMain->findChild<QWidget *>(mainTab); tab && m_ui->nbkMain->indexOf(tab) >= 0)
        m_ui->nbkMain->setCurrentPage(tab);
    m_requestedSubPage = subPage;
    m_subPageRequested = false;
}

widgets::PageControl *EmployeeEditor::mainPages() const
{
    return m_ui->nbkMain;
}

void EmployeeEditor::selectRequestedSubPage()
{
    // Once, at the first activation: a message box closing later does not throw the user back to it.
    if (m_subPageRequested)
        return;
    m_subPageRequested = true;
    for (widgets::PageControl *pages :
         {m_ui->nbkAssessments, m_ui->nbkEEOCData, m_ui->nbkEmployeeData, m_ui->nbkKnowledgeBase}) {
        if (!m_ui->nbkMain->currentPage()->isAncestorOf(pages))
            continue;
        auto *page = m_requestedSubPage.isEmpty() ? nullptr : pages->findChild<QWidget *>(m_requestedSubPage);
        const int index = page ? pages->indexOf(page) : -1;
        if (index >= 0 && index != pages->currentIndex() && pages->isTabVisible(index))
            pages->selectPage(index);
    }
}

void EmployeeEditor::showEvent(QShowEvent *event)
{
    EditFormBase::showEvent(event);
    // The active tab may be one the user cannot reach: the first tab shown takes its place.
    widgets::PageControl *tabs = m_ui->nbkMain;
    if (!tabs->isTabVisible(tabs->currentIndex())) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->isTabVisible(i)) {
                tabs->setCurrentIndex(i);
                break;
            }
        }
    }
    forms::loadLabelCaptions(this);
    forms::applyLabelHeadings(this);
    // The requested page is there when the window first shows, whether or not the desktop activates it.
    selectRequestedSubPage();
    m_shown = true;
    updateStates();
}

void EmployeeEditor::done(int result)
{
    // Every way out (Close, Esc, the title bar) ends here once the save question let the window go.
    forms::saveLabelCaptions(this, m_commands);
    EditFormBase::done(result);
}

void EmployeeEditor::changeEvent(QEvent *event)
{
    EditFormBase::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        selectRequestedSubPage();
        updateStates();
    }
}

void EmployeeEditor::reject()
{
    // Esc cancels the edits while something is edited and closes the window otherwise.
    if (isEditing()) {
        if (m_ui->CancelBtn->isEnabled() && m_ui->CancelBtn->isVisible())
            cancelEdits();
        return;
    }
    if (m_ui->CloseBtn->isEnabled())
        EditFormBase::reject();
}

int EmployeeEditor::helpContext() const
{
    const int index = m_ui->nbkMain->currentIndex();
    return index >= 0 && index < int(std::size(kHelpContexts)) ? kHelpContexts[index] : 0;
}

void EmployeeEditor::showHelp()
{
    // The base opened the help; the entry the user was in gets the focus back.
    if (m_rememberedControl && m_rememberedControl->isEnabled() && m_rememberedControl->isVisible())
        m_rememberedControl->setFocus();
}

void EmployeeEditor::rememberFocus(QWidget *now)
{
    if (!now || !isAncestorOf(now) || qobject_cast<QAbstractButton *>(now))
        return;
    m_rememberedControl = now;
}

bool EmployeeEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Entering and leaving a grid switches its selection colours.
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
        qobject_cast<widgets::DataGrid *>(watched))
        updateStates(watched);
    if (event->type() == QEvent::MouseButtonRelease) {
        if (auto *label = qobject_cast<QLabel *>(watched)) {
            if (isMailLabel(label)) {
                forms::openLinkLabel(label);
                return true;
            }
            if (isRenamableLabel(label)) {
                QString text = label->text();
                forms::editFieldLabel(label, text, m_commands ? m_commands->userSecurity() : nullptr);
                forms::applyLabelHeadings(this);
                return true;
            }
        }
    }
    return EditFormBase::eventFilter(watched, event);
}

} // namespace kodal::employees
