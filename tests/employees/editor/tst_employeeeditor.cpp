// The employee record editor driven as a user drives it: its page tree, the states per page, the save
// questions, Esc, the tabs the user's commands allow, and the row commands Add, Apply, Cancel and Delete.
#include "EditorHarness.h"
#include "FocusRound.h"
#include "RequiredMarks.h"

#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/widgets/BoundControl.h"
#include "platform/widgets/DataGrid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QTabBar>
#include <QFile>
#include <QLineEdit>

#include <algorithm>

using namespace kodal;
using employees::EmployeeEditor;
using ui::MessageButton;
using ui::Messages;
using widgets::PageControl;

// Ames is first in name order and has rows in some tables; Bell has no detail rows at all.
namespace {

// A trigger refusing the employee's row: the program's words, the trigger's own text kept as the detail.
const QString kLockedTold =
    QStringLiteral("The employee could not be saved.\n\nDetail: Employee is locked by the test");

} // namespace

class TestEmployeeEditor : public QObject, public test::EditorHarness
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before every test function and before each data row, so each test starts
    // on a freshly seeded database. Ames gets two Reporting rows (a Memo and an Award), one
    // emergency contact, and three leave rows: vacation of 8 and 4 hours and 2 sick hours. Bell
    // gets none of these.
    void init();
    void cleanup();
    void opensOnRequestedPage_data();
    void opensOnRequestedPage();
    void requestedSubPageSelectedOnce();
    void everyPageControlShowsItsTabs_data();
    void everyPageControlShowsItsTabs();
    void personalInfoInReadingOrder();
    void usualValuesShowWhole_data();
    void usualValuesShowWhole();
    void requiredEntriesMarked_data();
    void requiredEntriesMarked();
    void unavailableCommandsHideTabs_data();
    void unavailableCommandsHideTabs();
    void statesPerPage_data();
    void statesPerPage();
    void navigatorMovesEmployeeAndPagesFollow();
    void saveQuestion_data();
    void saveQuestion();
    void pageChangeAsksWhereRowsAreLeft_data();
    void pageChangeAsksWhereRowsAreLeft();
    void escapeCancelsOrCloses_data();
    void escapeCancelsOrCloses();
    void addSetsDefaults_data();
    void addSetsDefaults();
    void applyStoresTheRowInEdit();
    void failedEmployeeApplyKeepsEverything();
    void cancelDropsCachedEmployeeChanges();
    void rowAndEmployeeLandTogether();
    void ssnChangeRetriedAfterFailedApplyMovesDetails();
    void deleteRows_data();
    void deleteRows();
    void renewalShownWhereThereIsOne_data();
    void renewalShownWhereThereIsOne();
    void helpOpensTheTabsContext_data();
    void helpOpensTheTabsContext();
    void enterMovesToTheNextControl();
    void tabRunsThroughThePageBeforeTheButtons_data();
    void tabRunsThroughThePageBeforeTheButtons();
    void tabbingThroughEditsNothing();
    void adjustFollowsLeaveSettings_data();
    void adjustFollowsLeaveSettings();
    void heldKeysTypeNothing_data();
    void heldKeysTypeNothing();
    void badBirthDateStopsApply();

private:
    // The test's m_commands goes with every opening, so a test must fill m_commands.unavailable
    // before calling this for the editor to hide the matching tabs. Empty tab and subPage leave
    // the choice of page to the editor.
    void openEditor(const QString &tab = {}, const QString &subPage = {})
    {
        showEditor({}, tab, subPage, &m_commands);
    }
    // Puts the current Reporting row into edit and sets its type on the field itself, as a typed
    // entry would, without going through the widgets.
    void editReportingRow(const QString &type);
    void editEmployeeNickname(const QString &nickname);
    // Fills the required entries of the row that Add left empty, so that Apply can succeed and
    // store the defaults under test.
    void fillRequiredEntries();
};

void TestEmployeeEditor::init()
{
    // The lambda seeds the database the harness opens. The SQL placeholders are bound in order, so
    // each ? takes the next element of the list.
    startHarness([](data::Database &db) {
        data::SqlCommand::exec(
            db,
            QStringLiteral("INSERT INTO Reporting (SSN, ReportDate, ReportType, Reference, "
                           "ReportDescription, ReferenceDate) VALUES "
                           "(?, '2020-01-05', 'Memo', 'Desk', 'Late', '2020-01-04'), "
                           "(?, '2021-06-01', 'Award', 'Team', 'Sales', '2021-05-31')"),
            {kAmes, kAmes});
        data::SqlCommand::exec(
            db, QStringLiteral("INSERT INTO Contacts (SSN, ContactName) VALUES (?, 'Kim')"), {kAmes});
        data::SqlCommand::exec(
            db,
            QStringLiteral("INSERT INTO LeaveDetails (SSN, LeaveDate, LeaveType, Amount) "
                           "VALUES (?, '2025-01-02', 'Vacation', 8), "
                           "(?, '2025-02-03', 'Vacation', 4), (?, '2025-03-04', 'Sick', 2)"),
            {kAmes, kAmes, kAmes});
    });
}

void TestEmployeeEditor::cleanup()
{
    // QtTest calls this after every test function and data row, so the window and database of one
    // case never reach the next.
    stopHarness();
}

void TestEmployeeEditor::editReportingRow(const QString &type)
{
    // What a bound entry of the Reporting page does with a keystroke.
    m_module->tReporting->edit();
    m_module->tReporting->fieldByName(u"ReportType")->setValue(type);
}

void TestEmployeeEditor::fillRequiredEntries()
{
    // The required entries that Add leaves empty, so that Apply stores the defaults under test.
    for (auto *control : m_editor->findChildren<QWidget *>()) {
        const auto *bound = dynamic_cast<widgets::BoundControl *>(control);
        // Only controls tagged 19 that are bound to a field of a dataset in edit are considered.
        // Controls bound to browsing datasets are left alone, so only the row Add opened gets
        // values.
        if (control->property("tag").toInt() != 19 || !bound || !bound->dataSource() ||
            !bound->dataSource()->dataset() || !bound->dataSource()->dataset()->isEditing())
            continue;
        data::Field *field = bound->dataSource()->dataset()->fieldByName(bound->dataField());
        // Only empty fields get "Given". Values a test set earlier, such as the entries map in
        // addSetsDefaults, are kept, so those must be set before this call.
        if (field->isNull())
            field->setValue(QStringLiteral("Given"));
    }
}

void TestEmployeeEditor::editEmployeeNickname(const QString &nickname)
{
    // Edits the current employee row directly, as typing into the Nickname entry would.
    m_module->qEmployee->edit();
    m_module->qEmployee->fieldByName(u"Nickname")->setValue(nickname);
}

void TestEmployeeEditor::opensOnRequestedPage_data()
{
    // Each row is the tab and sub-page asked for, the page control to inspect, and the page it
    // must show. An empty tab asks for nothing, and the editor then opens on Employee Data.
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("subPage");
    QTest::addColumn<QString>("pagesName");
    QTest::addColumn<QString>("expectedPage");

    QTest::newRow("no request: Personal Info") << QString() << QString() << "nbkEmployeeData"
                                               << "tsPersonalInfo";
    QTest::newRow("Compensation") << "tsAssessments"
                                  << "tsCompensation"
                                  << "nbkAssessments"
                                  << "tsCompensation";
    QTest::newRow("Reviews") << "tsAssessments"
                             << "tsReviews"
                             << "nbkAssessments"
                             << "tsReviews";
    QTest::newRow("Organization") << "tsEEOCData"
                                  << "tsOrganization"
                                  << "nbkEEOCData"
                                  << "tsOrganization";
    QTest::newRow("INS and Status") << "tsEEOCData"
                                    << "tsINS_Status"
                                    << "nbkEEOCData"
                                    << "tsINS_Status";
    QTest::newRow("Contacts") << "tsEmployeeData"
                              << "tsEmergencyContacts"
                              << "nbkEmployeeData"
                              << "tsEmergencyContacts";
    QTest::newRow("Training") << "tsKnowledgeBase"
                              << "tsTraining"
                              << "nbkKnowledgeBase"
                              << "tsTraining";
    QTest::newRow("Leave Tallies: General") << "tsLeaveTallies" << QString() << "nbkLeaveTallies"
                                            << "tsLeave_General";
    QTest::newRow("Property: General") << "tsProperty" << QString() << "nbkProperty"
                                       << "tsProperty_General";
    // A sub-page that belongs to another tab is not honoured. The Assessments pages then show
    // tsReporting, as they do when no sub-page is given.
    QTest::newRow("page of another tab ignored") << "tsAssessments"
                                                 << "tsEducation"
                                                 << "nbkAssessments"
                                                 << "tsReporting";
}

void TestEmployeeEditor::opensOnRequestedPage()
{
    QFETCH(QString, tab);
    QFETCH(QString, subPage);
    QFETCH(QString, pagesName);
    QFETCH(QString, expectedPage);
    openEditor(tab, subPage);
    // The editor keeps its own object name and window title whatever page was asked for.
    QCOMPARE(m_editor->objectName(), QStringLiteral("frmEvents"));
    QCOMPARE(m_editor->windowTitle(), QStringLiteral("Events"));
    // nbkMain shows the requested tab, or tsEmployeeData when the row asks for none.
    QCOMPARE(currentPageOf(QStringLiteral("nbkMain")),
             tab.isEmpty() ? QStringLiteral("tsEmployeeData") : tab);
    QCOMPARE(currentPageOf(pagesName), expectedPage);
}

void TestEmployeeEditor::everyPageControlShowsItsTabs_data()
{
    // Reuses the page requests, so the tab layout is checked on every page the editor can open on.
    opensOnRequestedPage_data();
}

void TestEmployeeEditor::everyPageControlShowsItsTabs()
{
    QFETCH(QString, tab);
    QFETCH(QString, subPage);
    QFETCH(QString, pagesName);
    openEditor(tab, subPage);
    // The checks below measure tab geometry at this designed size. Pending layout events are
    // processed first so the tab bars have their final sizes.
    QCOMPARE(m_editor->size(), QSize(603, 500));
    QApplication::processEvents();
    // Every page control shown has its row of tabs, tall enough to click, with the current tab in view.
    for (PageControl *pages : m_editor->findChildren<PageControl *>()) {
        if (!pages->isVisible())
            continue;
        QTabBar *tabs = pages->tabBar();
        QVERIFY2(tabs->isVisible(), qPrintable(pages->objectName()));
        // A bar shorter than its size hint would clip its tabs and make them hard to click.
        QVERIFY2(tabs->height() >= tabs->sizeHint().height(), qPrintable(pages->objectName()));
        QVERIFY2(tabs->rect().contains(tabs->tabRect(tabs->currentIndex())), qPrintable(pages->objectName()));
        // ... and every tab whole in the row at the window's size: none behind the row's scroll arrows.
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i))
                continue;
            const QRect tab = tabs->tabRect(i);
            const QString caption = tabs->tabText(i);
            QVERIFY2(tab.left() >= 0 && tab.right() < tabs->width(), qPrintable(caption));
            // Each tab must be wider than its caption as drawn. TextShowMnemonic measures the
            // caption with its ampersand treated as an underline marker, not as a character.
            QVERIFY2(tab.width() > tabs->fontMetrics().size(Qt::TextShowMnemonic, caption).width(),
                     qPrintable(caption));
        }
    }
    // The user moves to the sub-page's neighbour by clicking its tab, and back.
    PageControl *pages = this->pages(pagesName);
    QTabBar *tabs = pages->tabBar();
    const int from = pages->currentIndex();
    // The neighbour is the next page if there is one, else the previous. With three pages, index 0
    // goes to 1 and index 2 goes to 1. With a single page, 0 gives -1 and the test stops.
    const int to = from + 1 < pages->count() ? from + 1 : from - 1;
    if (to < 0)
        return; // a single page
    // The neighbour's tab must lie inside the bar, or the click below would miss it.
    QVERIFY(tabs->rect().contains(tabs->tabRect(to)));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(to).center());
    QCOMPARE(pages->currentIndex(), to);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(from).center());
    QCOMPARE(pages->currentIndex(), from);
}

void TestEmployeeEditor::usualValuesShowWhole_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("subPage");
    // The value is bound first and Ames's SSN second. Employee fields are updated in place.
    // Organization fields need a row of their own, so they are inserted with a fixed change date.
    QTest::addColumn<QString>("sql"); // stores the value (first ?) for Ames (second ?)
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("value"); // the longest of its kind in the samples' pick lists or rows
    QTest::newRow("ethnic origin") << "tsEEOCData" << "tsINS_Status"
                                   << "UPDATE Employee SET EthnicOrigin = ? WHERE SSN = ?" << "Ethnic_Origin"
                                   << "American Indian/Alaska Native";
    QTest::newRow("job title") << "tsEEOCData" << "tsOrganization"
                               << "INSERT INTO Organization (JobTitle, SSN, ChangeDate) VALUES (?, ?, '2024-01-01')"
                               << "Job_Title" << "Customer Service Representative";
    QTest::newRow("EEO class") << "tsEEOCData" << "tsOrganization"
                               << "INSERT INTO Organization (EEOClass, SSN, ChangeDate) VALUES (?, ?, '2024-01-01')"
                               << "EEO_Class" << "First/Mid-Level Managers";
    QTest::newRow("e-mail address 2") << "tsEmployeeData" << "tsPersonalInfo"
                                      << "UPDATE Employee SET EmailAddr2 = ? WHERE SSN = ?" << "EmployeeEmailAddr2"
                                      << "valerie.lambright@example.net";
    QTest::newRow("term reason") << "tsEEOCData" << "tsINS_Status"
                                 << "UPDATE Employee SET TermReason = ? WHERE SSN = ?" << "Term_Reason"
                                 << "Better Opportunity";
    QTest::newRow("visa type") << "tsEEOCData" << "tsINS_Status"
                               << "UPDATE Employee SET VisaType = ? WHERE SSN = ?" << "Visa_Type"
                               << "Permanent Resident";
    QTest::newRow("supervisor") << "tsEEOCData" << "tsOrganization"
                                << "INSERT INTO Organization (Supervisor, SSN, ChangeDate) VALUES (?, ?, '2024-01-01')"
                                << "Supervisor" << "Margaret Holloway";
    QTest::newRow("location") << "tsEEOCData" << "tsOrganization"
                              << "INSERT INTO Organization (Location, SSN, ChangeDate) VALUES (?, ?, '2024-01-01')"
                              << "Location" << "Lakeside Sales Office";
    QTest::newRow("department") << "tsEEOCData" << "tsOrganization"
                                << "INSERT INTO Organization (Department, SSN, ChangeDate) VALUES (?, ?, '2024-01-01')"
                                << "Department" << "Information Systems";
    // The Reporting update has no date condition, so both of Ames's reports get the description.
    QTest::newRow("description") << "tsAssessments" << "tsReporting"
                                 << "UPDATE Reporting SET ReportDescription = ? WHERE SSN = ?"
                                 << "Reporting_Description" << "Outstanding Service";
    QTest::newRow("action taken") << "tsAssessments" << "tsReporting"
                                  << "UPDATE Reporting SET ActionTaken = ? WHERE SSN = ?"
                                  << "Reporting_Action_Taken" << "Letter of Appreciation";
}

// At the editor's designed size an entry shows the longest usual value of its list whole, and so does every
// other entry of the page.
void TestEmployeeEditor::usualValuesShowWhole()
{
    QFETCH(QString, tab);
    QFETCH(QString, subPage);
    QFETCH(QString, sql);
    QFETCH(QString, entry);
    QFETCH(QString, value);
    // The value goes straight into the database behind the datasets. Every open dataset is
    // refreshed so the editor shows it.
    data::SqlCommand::exec(*m_module->Database1, sql, {value, kAmes});
    for (data::Dataset *ds : m_module->datasets()) {
        if (ds->isActive())
            ds->refresh();
    }
    openEditor(tab, subPage);
    QWidget *shown = widget(entry);
    // An entry on an inner page is reached by its tab, as the user reaches it.
    for (PageControl *inner : m_editor->findChildren<PageControl *>()) {
        for (int i = 0; i < inner->count(); ++i) {
            if (inner->isVisible() && inner->currentIndex() != i && inner->page(i)->isAncestorOf(shown)) {
                QTabBar *tabs = inner->tabBar();
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            }
        }
    }
    QVERIFY(shown->isVisible());
    const auto *box = qobject_cast<const QComboBox *>(shown);
    // A combo box is read through its current text. Any other entry must be a QLineEdit, or the
    // widget lookup fails.
    QCOMPARE(box ? box->currentText() : widget<QLineEdit>(entry)->text(), value);
    // Besides the entry under test, every visible line edit showing text must be wider than that
    // text's advance. The message gives the text, the width and the advance.
    for (const QLineEdit *edit : m_editor->findChildren<QLineEdit *>()) {
        if (edit->isVisible() && !edit->text().isEmpty())
            QVERIFY2(edit->width() > edit->fontMetrics().horizontalAdvance(edit->text()),
                     qPrintable(QStringLiteral("%1: %2 for %3")
                                    .arg(edit->text())
                                    .arg(edit->width())
                                    .arg(edit->fontMetrics().horizontalAdvance(edit->text()))));
    }
}

void TestEmployeeEditor::personalInfoInReadingOrder()
{
    openEditor(QStringLiteral("tsEmployeeData"), QStringLiteral("tsPersonalInfo"));
    auto *first = widget(QStringLiteral("LastName"));
    // Clicking the first name entry gives it focus as the user would. Each Tab below then records
    // where focus went before moving on.
    QTest::mouseClick(first, Qt::LeftButton);
    QStringList visited;
    // Fourteen steps, one for each entry in the expected order.
    for (int i = 0; i < 14; ++i) {
        QWidget *focus = QApplication::focusWidget();
        // The focus may sit on an unnamed child of a named control, so the nearest named ancestor
        // is recorded instead.
        while (focus && focus->objectName().isEmpty())
            focus = focus->parentWidget();
        visited.append(focus ? focus->objectName() : QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, (QStringList{"LastName", "FirstName", "Init", "Nickname", "Marital", "DOB", "Gender",
                                   "Exemptions", "Addr1", "Addr2", "City", "States", "Postal_Code",
                                   "Country"}));
    // Laid out the same way: names on top at the left, the address from the top at the right.
    auto top = [this](const char *name) {
        QWidget *w = widget(QLatin1String(name));
        return w->mapTo(m_editor.get(), QPoint(0, 0));
    };
    QVERIFY(top("LastName").y() < top("Marital").y());
    QVERIFY(top("FirstName").y() < top("Gender").y());
    // The address column starts on the same line as the name column, and to its right.
    QCOMPARE(top("Addr1").y(), top("LastName").y());
    QVERIFY(top("Addr2").y() < top("Postal_Code").y());
    QVERIFY(top("Addr1").x() > top("LastName").x());
}

void TestEmployeeEditor::requiredEntriesMarked_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("subPage");
    // The labels carrying a required mark, in the order requiredMarks reports them.
    QTest::addColumn<QStringList>("marked");
    QTest::newRow("Personal Info") << "tsEmployeeData"
                                   << "tsPersonalInfo" << QStringList{"lblFirstName"};
    QTest::newRow("INS and Status") << "tsEEOCData"
                                    << "tsINS_Status"
                                    << QStringList{"lblCurrentStatus", "lblEmployeeType", "lblHireDate", "lblSSN"};
}

void TestEmployeeEditor::requiredEntriesMarked()
{
    QFETCH(QString, tab);
    QFETCH(QString, subPage);
    QFETCH(QStringList, marked);
    openEditor(tab, subPage);
    // The marks are collected within the sub-page only. The list must match exactly, and no
    // required entry there may be left without a mark.
    const test::RequiredMarks marks = test::requiredMarks(widget(subPage));
    QCOMPARE(marks.marked, marked);
    QCOMPARE(marks.unmarkedRequired, QStringList());
}

void TestEmployeeEditor::requestedSubPageSelectedOnce()
{
    openEditor(QStringLiteral("tsAssessments"), QStringLiteral("tsCompensation"));
    // Opened asking for Compensation, the user then picks Reviews. The check below ensures the
    // original request is not applied again when the editor becomes active once more.
    selectPage(QStringLiteral("nbkAssessments"), QStringLiteral("tsReviews"));
    // Another window comes up over the editor and goes (as a message box does).
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    other.close();
    QApplication::setActiveWindow(m_editor.get());
    QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
    QCOMPARE(currentPageOf(QStringLiteral("nbkAssessments")), QStringLiteral("tsReviews"));
}

void TestEmployeeEditor::unavailableCommandsHideTabs_data()
{
    // Command names taken from the user, the tabs that must then be hidden, and the main tab
    // shown. When the first tab is hidden, the first one still shown takes its place.
    QTest::addColumn<QStringList>("unavailable");
    QTest::addColumn<QStringList>("hiddenTabs");
    QTest::addColumn<QString>("shownMainTab");

    QTest::newRow("all available") << QStringList() << QStringList() << "tsEmployeeData";
    QTest::newRow("EEOC Data taken away")
        << QStringList{"mnuEEOCData"} << QStringList{"tsEEOCData"} << "tsEmployeeData";
    QTest::newRow("Employee Data taken away: the first tab shown takes its place")
        << QStringList{"mnuEmployeeData", "mnuAssessments"} << QStringList{"tsEmployeeData", "tsAssessments"}
        << "tsEEOCData";
    QTest::newRow("sub-pages") << QStringList{"smnuCompensation", "smnuTraining", "mnuPropertyAssignments"}
                               << QStringList{"tsCompensation", "tsTraining", "tsProperty"}
                               << "tsEmployeeData";
}

void TestEmployeeEditor::unavailableCommandsHideTabs()
{
    QFETCH(QStringList, unavailable);
    QFETCH(QStringList, hiddenTabs);
    QFETCH(QString, shownMainTab);
    // Set before opening, because openEditor hands m_commands to the editor only when it is shown.
    m_commands.unavailable = QSet<QString>(unavailable.cbegin(), unavailable.cend());
    openEditor();
    QCOMPARE(currentPageOf(QStringLiteral("nbkMain")), shownMainTab);
    // Tabs of both levels: main tabs and the sub-pages inside them.
    const QStringList all{"tsAssessments",  "tsReporting",         "tsReviews",         "tsCompensation",
                          "tsEEOCData",     "tsOrganization",      "tsINS_Status",      "tsEmployeeData",
                          "tsPersonalInfo", "tsEmergencyContacts", "tsEmployeePicture", "tsKnowledgeBase",
                          "tsEducation",    "tsLicenses",          "tsTraining",        "tsLeaveTallies",
                          "tsProperty"};
    for (const QString &name : all) {
        QWidget *tab = widget(name);
        const PageControl *owner = nullptr;
        // Each tab's owner is its nearest PageControl ancestor, found by walking up the parents.
        for (QWidget *w = tab->parentWidget(); w && !owner; w = w->parentWidget())
            owner = qobject_cast<PageControl *>(w);
        QVERIFY2(owner, qPrintable(name));
        // A tab is visible exactly when the row does not list it as hidden.
        QCOMPARE(owner->isTabVisible(owner->indexOf(tab)), !hiddenTabs.contains(name));
    }
}

void TestEmployeeEditor::statesPerPage_data()
{
    // The employee chosen decides which detail rows exist. Ames has Reporting, Contacts and leave
    // rows; Bell has none. The two lists name groups and grids that must be enabled or disabled.
    QTest::addColumn<QString>("employee");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("subPage");
    QTest::addColumn<bool>("addVisible");
    QTest::addColumn<QStringList>("enabled");  // groups and grids enabled
    QTest::addColumn<QStringList>("disabled"); // groups and grids disabled

    QTest::newRow("Reporting with rows")
        << kAmes << "tsAssessments"
        << "tsReporting" << true
        << QStringList{"grpReporting1", "grpReporting2", "grdReporting1", "grdReporting2"} << QStringList();
    QTest::newRow("Reporting without rows")
        << kBell << "tsAssessments"
        << "tsReporting" << true << QStringList()
        << QStringList{"grpReporting1", "grpReporting2", "grdReporting1", "grdReporting2"};
    // Ames has no wage or incentive rows, so the Compensation groups and grids are disabled.
    QTest::newRow("Compensation covers incentives")
        << kAmes << "tsAssessments"
        << "tsCompensation" << true << QStringList()
        << QStringList{"grpCompensation1", "grdCompensation1", "grpIncentives", "grdIncentives"};
    // These groups stay enabled even for Bell, who has no rows.
    QTest::newRow("Organization group never disabled")
        << kBell << "tsEEOCData"
        << "tsOrganization" << true << QStringList{"fshEnableGroup7", "fshEnableGroup8"} << QStringList();
    QTest::newRow("INS and Status: no Add") << kAmes << "tsEEOCData"
                                            << "tsINS_Status" << false << QStringList() << QStringList();
    QTest::newRow("Personal Info: no Add") << kAmes << "tsEmployeeData"
                                           << "tsPersonalInfo" << false << QStringList() << QStringList();
    QTest::newRow("Picture: no Add") << kAmes << "tsEmployeeData"
                                     << "tsEmployeePicture" << false << QStringList() << QStringList();
    QTest::newRow("Contacts") << kAmes << "tsEmployeeData"
                              << "tsEmergencyContacts" << true << QStringList{"grpContacts", "grdContacts"}
                              << QStringList();
    QTest::newRow("Leave rows: both grids")
        << kAmes << "tsLeaveTallies" << QString() << true
        << QStringList{"grpLeaveDetails", "grdLeaveDetails", "grdLeaveBalances"} << QStringList();
    // Ames has no property rows.
    QTest::newRow("Property without rows") << kAmes << "tsProperty" << QString() << true << QStringList()
                                           << QStringList{"grpProperty", "grdProperty"};
}

void TestEmployeeEditor::statesPerPage()
{
    QFETCH(QString, employee);
    QFETCH(QString, tab);
    QFETCH(QString, subPage);
    QFETCH(bool, addVisible);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, disabled);
    // The employee is located before opening, so the editor starts on that record.
    QVERIFY(m_module->qEmployee->locate(QStringLiteral("SSN"), {employee}));
    openEditor(tab, subPage);
    // In browsing state Add is enabled even where it is hidden, Close is enabled, and Apply and
    // Cancel are disabled because nothing is being edited.
    QCOMPARE(button("btnAdd")->isVisible(), addVisible);
    QVERIFY(button("btnAdd")->isEnabled());
    QVERIFY(button("CloseBtn")->isEnabled());
    QVERIFY(!button("ApplyBtn")->isEnabled());
    QVERIFY(!button("CancelBtn")->isEnabled());
    for (const QString &name : enabled)
        QVERIFY2(widget(name)->isEnabled(), qPrintable(name));
    for (const QString &name : disabled)
        QVERIFY2(!widget(name)->isEnabled(), qPrintable(name));
}

void TestEmployeeEditor::navigatorMovesEmployeeAndPagesFollow()
{
    openEditor(QStringLiteral("tsAssessments"), QStringLiteral("tsReporting"));
    QVERIFY(widget(QStringLiteral("grdReporting1"))->isEnabled());
    // Next moves from Ames to Bell, who has no reports, so the Reporting grid and group are
    // disabled. First moves back to Ames and enables them again.
    QTest::mouseClick(button("nbNext"), Qt::LeftButton);
    QCOMPARE(m_module->qEmployee->fieldByName(u"SSN")->asString(), kBell);
    QVERIFY(!widget(QStringLiteral("grdReporting1"))->isEnabled());
    QVERIFY(!widget(QStringLiteral("grpReporting1"))->isEnabled());
    QTest::mouseClick(button("nbFirst"), Qt::LeftButton);
    QCOMPARE(m_module->qEmployee->fieldByName(u"SSN")->asString(), kAmes);
    QVERIFY(widget(QStringLiteral("grpReporting1"))->isEnabled());
    // While a row is edited the user can move neither the employee nor close the window.
    editReportingRow(QStringLiteral("Letter"));
    for (const QString &name :
         {QStringLiteral("EmployeeList"), QStringLiteral("Navigator"), QStringLiteral("CloseBtn"),
          QStringLiteral("btnAdd"), QStringLiteral("grdReporting1")})
        QVERIFY2(!widget(name)->isEnabled(), qPrintable(name));
}

void TestEmployeeEditor::saveQuestion_data()
{
    // Each row gives how the question is raised (closing or changing page), the answer, whether
    // Apply fails, whether the user got away, the stored type afterwards, and whether the row is
    // still in edit.
    QTest::addColumn<bool>("byClose"); // else by a page change
    QTest::addColumn<MessageButton>("answer");
    QTest::addColumn<bool>("applyFails");
    QTest::addColumn<bool>("left");          // the window closed, or the page changed
    QTest::addColumn<QString>("storedType"); // the row's ReportType afterwards
    QTest::addColumn<bool>("stillEditing");

    // Yes stores Letter and leaves. No drops it, leaves, and keeps Award. Cancel stays and keeps
    // the edit. Yes with a failing Apply also stays and keeps the edit.
    QTest::newRow("close, Yes") << true << MessageButton::Yes << false << true << "Letter" << false;
    QTest::newRow("close, No") << true << MessageButton::No << false << true << "Award" << false;
    QTest::newRow("close, Cancel") << true << MessageButton::Cancel << false << false << "Award" << true;
    QTest::newRow("close, Yes, apply fails")
        << true << MessageButton::Yes << true << false << "Award" << true;
    QTest::newRow("page, Yes") << false << MessageButton::Yes << false << true << "Letter" << false;
    QTest::newRow("page, No") << false << MessageButton::No << false << true << "Award" << false;
    QTest::newRow("page, Cancel") << false << MessageButton::Cancel << false << false << "Award" << true;
    QTest::newRow("page, Yes, apply fails")
        << false << MessageButton::Yes << true << false << "Award" << true;
}

void TestEmployeeEditor::saveQuestion()
{
    QFETCH(bool, byClose);
    QFETCH(MessageButton, answer);
    QFETCH(bool, applyFails);
    QFETCH(bool, left);
    QFETCH(QString, storedType);
    QFETCH(bool, stillEditing);
    // This trigger aborts every update of Reporting, so any Apply of a report fails with the
    // trigger's text.
    if (applyFails)
        exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Reporting "
                            "BEGIN SELECT RAISE(ABORT, 'Reporting is locked by the test'); END"));
    openEditor(QStringLiteral("tsAssessments"), QStringLiteral("tsReporting"));
    // An earlier apply in the same window succeeded: it must not count for this one.
    editReportingRow(QStringLiteral("Award"));
    QTest::mouseClick(button("ApplyBtn"), Qt::LeftButton);
    // Without the trigger this first Apply succeeds. With the trigger it fails, and its edit is
    // cancelled so that the question below concerns only the second edit.
    QVERIFY(m_editor->isApplied() || applyFails);
    if (applyFails)
        m_editor->cancelEdits();
    editReportingRow(QStringLiteral("Letter"));
    QVERIFY(button("ApplyBtn")->isEnabled());
    // Clears the record of shown messages and queues the answer for the save question.
    Messages::clearShown();
    Messages::queueAnswers({answer});
    if (byClose)
        m_editor->close();
    else
        selectPage(QStringLiteral("nbkAssessments"), QStringLiteral("tsReviews"));
    // The question is always shown first. When Apply fails, the last message shown is the
    // trigger's own text.
    QCOMPARE(Messages::shown().first().text, QStringLiteral("Save current changes?"));
    if (applyFails)
        QCOMPARE(Messages::shown().last().text, QStringLiteral("Reporting is locked by the test"));
    if (byClose)
        QCOMPARE(!m_editor->isVisible(), left);
    else
        QCOMPARE(currentPageOf(QStringLiteral("nbkAssessments")),
                 left ? QStringLiteral("tsReviews") : QStringLiteral("tsReporting"));
    QCOMPARE(m_module->tReporting->isEditing(), stillEditing);
    // After Cancel or a failed Apply, the typed value is still in the field.
    if (stillEditing) // the user's input is kept
        QCOMPARE(m_module->tReporting->fieldByName(u"ReportType")->asString(), QStringLiteral("Letter"));
    // The report dated 2021-06-01 is Ames's Award row. It holds Letter only when Yes was answered
    // and Apply succeeded.
    QCOMPARE(
        stored(QStringLiteral("SELECT ReportType FROM Reporting WHERE ReportDate = '2021-06-01'")).toString(),
        storedType);
}

void TestEmployeeEditor::pageChangeAsksWhereRowsAreLeft_data()
{
    // Add opens a row on the sub-page. Moving to a page of the same row, such as its Additional
    // Info, does not ask. Moving to another table's page, another sub-page or another main tab
    // asks.
    QTest::addColumn<QString>("subPage");
    QTest::addColumn<QString>("pagesName");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("asks");

    QTest::newRow("wages: General to Additional Info") << "tsCompensation"
                                                       << "nbkWages"
                                                       << "tsWages_AdditionalInfo" << false;
    QTest::newRow("wages: General to Incentives") << "tsCompensation"
                                                  << "nbkWages"
                                                  << "tsWages_Incentives" << true;
    QTest::newRow("reporting: General to Additional Info") << "tsReporting"
                                                           << "nbkReporting"
                                                           << "tsReporting_AdditionalInfo" << false;
    QTest::newRow("another sub-page") << "tsReporting"
                                      << "nbkAssessments"
                                      << "tsReviews" << true;
    QTest::newRow("another main tab") << "tsReporting"
                                      << "nbkMain"
                                      << "tsProperty" << true;
}

void TestEmployeeEditor::pageChangeAsksWhereRowsAreLeft()
{
    QFETCH(QString, subPage);
    QFETCH(QString, pagesName);
    QFETCH(QString, to);
    QFETCH(bool, asks);
    openEditor(QStringLiteral("tsAssessments"), subPage);
    QTest::mouseClick(button("btnAdd"), Qt::LeftButton);
    // Cancel is queued in case the question comes. When no question is asked, the answer stays
    // unused and the page changes.
    Messages::queueAnswers({MessageButton::Cancel});
    selectPage(pagesName, to);
    QCOMPARE(Messages::shown().size(), asks ? 1 : 0);
    // The page changes exactly when no question was asked.
    QCOMPARE(currentPageOf(pagesName) == to, !asks);
}

void TestEmployeeEditor::escapeCancelsOrCloses_data()
{
    QTest::addColumn<bool>("editing");
    QTest::newRow("editing: cancels") << true;
    QTest::newRow("browsing: closes") << false;
}

void TestEmployeeEditor::escapeCancelsOrCloses()
{
    QFETCH(bool, editing);
    openEditor(QStringLiteral("tsAssessments"), QStringLiteral("tsReporting"));
    // In edit, Esc cancels the edit and the window stays. In browsing, Esc closes the window.
    // Neither path asks anything, and nothing typed is stored.
    if (editing)
        editReportingRow(QStringLiteral("Letter"));
    QTest::keyClick(m_editor.get(), Qt::Key_Escape);
    QCOMPARE(m_editor->isVisible(), editing);
    QVERIFY(!m_module->tReporting->isEditing());
    QVERIFY(Messages::shown().isEmpty());
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Reporting WHERE ReportType = 'Letter'")).toInt(), 0);
}

void TestEmployeeEditor::addSetsDefaults_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("subPage");
    // innerPages is shown on innerBefore before Add, and must show innerAfter once Add opens the
    // row. For example, Reporting moves from Additional Info to General, while Incentives stays on
    // its own page.
    QTest::addColumn<QString>("innerPages"); // an inner page control, and the page shown before Add
    QTest::addColumn<QString>("innerBefore");
    QTest::addColumn<QString>("innerAfter");
    QTest::addColumn<QString>("table");
    // Each expected field is read back from the stored row. A null expectation means Add left the
    // field empty.
    QTest::addColumn<QVariantMap>("expected"); // field -> stored value
    // Entries the page requires and that the defaults do not fill. They are set on the table's
    // dataset before Apply.
    QTest::addColumn<QVariantMap>("entries");  // the page's required entries, filled in before Apply

    const QVariantMap noInner;
    QTest::newRow("Reporting") << "tsAssessments"
                               << "tsReporting"
                               << "nbkReporting"
                               << "tsReporting_AdditionalInfo"
                               << "tsReporting_General"
                               << "Reporting"
                               << QVariantMap{{"ReportDate", "2026-03-09"},
                                              {"ReferenceDate", "2026-03-09"},
                                              {"ActionTaken", QVariant()}}
                               << QVariantMap();
    QTest::newRow("Wages: time and numbers") << "tsAssessments"
                                             << "tsCompensation"
                                             << "nbkWages"
                                             << "tsWages_AdditionalInfo"
                                             << "tsWages_General"
                                             << "Wages"
                                             << QVariantMap{{"WageChangeDate", "2026-03-09"},
                                                            {"WageChangeTime", "14:25:30"},
                                                            {"PayRate", 0},
                                                            {"NextPayReview", QVariant()}}
                                             << QVariantMap();
    QTest::newRow("Incentives stay on their page")
        << "tsAssessments"
        << "tsCompensation"
        << "nbkWages"
        << "tsWages_Incentives"
        << "tsWages_Incentives"
        << "Incentives" << QVariantMap{{"ReceiveDate", "2026-03-09"}, {"Amount", 0}} << QVariantMap();
    QTest::newRow("Organization") << "tsEEOCData"
                                  << "tsOrganization"
                                  << "nbkOrganization"
                                  << "tsOrganization_AdditionalInfo"
                                  << "tsOrganization_General"
                                  << "Organization"
                                  << QVariantMap{{"ChangeDate", "2026-03-09"},
                                                 {"ChangeTime", "14:25:30"},
                                                 {"Date", QVariant()}}
                                  << QVariantMap();
    QTest::newRow("Reviews: logical False")
        << "tsAssessments"
        << "tsReviews"
        << "nbkReviews"
        << "tsReviews_General"
        << "tsReviews_General"
        << "Reviews" << QVariantMap{{"ReviewDate", "2026-03-09"}, {"EmpCopy", 0}, {"NextReview", QVariant()}}
        << QVariantMap();
    QTest::newRow("Leave from Balances: Excused True")
        << "tsLeaveTallies" << QString() << "nbkLeaveTallies"
        << "tsBalances"
        << "tsLeave_General"
        << "LeaveDetails"
        << QVariantMap{{"LeaveDate", "2026-03-09"}, {"Excused", 1}, {"Amount", 0}, {"ReturnDate", QVariant()}}
        << QVariantMap{{"LeaveType", "Vacation"}};
    QTest::newRow("Training: completion today")
        << "tsKnowledgeBase"
        << "tsTraining" << QString() << QString() << QString() << "TrainingDetails"
        << QVariantMap{{"CompletionDate", "2026-03-09"}, {"RenewalDate", QVariant()}} << QVariantMap();
    QTest::newRow("Property: assigned today")
        << "tsProperty" << QString() << QString() << QString() << QString() << "PropertyDetails"
        << QVariantMap{{"Assigned", "2026-03-09"}, {"Returned", QVariant()}, {"PropertyID", "PC-1"}}
        << QVariantMap{{"FullName", "PC-1 - Desk [Head Office]"}, {"Qty", 2}};
    QTest::newRow("Licenses") << "tsKnowledgeBase"
                              << "tsLicenses" << QString() << QString() << QString() << "Licenses"
                              << QVariantMap{{"IssueDate", "2026-03-09"}} << QVariantMap();
}

void TestEmployeeEditor::addSetsDefaults()
{
    QFETCH(QString, tab);
    QFETCH(QString, subPage);
    QFETCH(QString, innerPages);
    QFETCH(QString, innerBefore);
    QFETCH(QString, innerAfter);
    QFETCH(QString, table);
    QFETCH(QVariantMap, expected);
    QFETCH(QVariantMap, entries);
    // The Property row exists in every case so that the property row under test can refer to PC-1.
    exec(QStringLiteral("INSERT INTO Property (PropertyID, PropertyDescription, Location, FullName) "
                        "VALUES ('PC-1', 'Desk', 'Head Office', 'PC-1 - Desk [Head Office]')"));
    // Bell has no detail rows, so the row Add stores is the only one the per-field queries below
    // can find under Bell's SSN.
    QVERIFY(m_module->qEmployee->locate(QStringLiteral("SSN"), {kBell}));
    openEditor(tab, subPage);
    if (!innerPages.isEmpty())
        pages(innerPages)->setCurrentPage(widget(innerBefore));
    QTest::mouseClick(button("btnAdd"), Qt::LeftButton);
    if (!innerPages.isEmpty())
        QCOMPARE(currentPageOf(innerPages), innerAfter);
    // Once Add has opened the row, Apply is enabled and Add is disabled until the row is applied
    // or cancelled.
    QVERIFY(button("ApplyBtn")->isEnabled());
    QVERIFY(!button("btnAdd")->isEnabled());
    // The entries the user must still fill in before the row can be applied.
    if (table == QLatin1String("TrainingDetails")) {
        exec(QStringLiteral("INSERT INTO Training (GroupName, TrainingName, RenewPeriod) VALUES ('Safety', "
                            "'Forklift', 0)"));
        m_module->tTrainingDetails->fieldByName(u"GroupName")->setValue(QStringLiteral("Safety"));
        m_module->tTrainingDetails->fieldByName(u"TrainingName")->setValue(QStringLiteral("Forklift"));
    } else if (table == QLatin1String("Licenses")) {
        m_module->tLicenses->fieldByName(u"LicenseID")->setValue(QStringLiteral("L-9"));
    }
    for (data::Dataset *ds : m_module->datasets()) {
        auto *t = qobject_cast<data::Table *>(ds);
        // The loop ends at once for datasets that are not tables or hold another table. Every
        // table dataset for the row's table receives all the entries.
        for (auto it = entries.cbegin(); t && t->tableName() == table && it != entries.cend(); ++it)
            t->fieldByName(it.key())->setValue(it.value());
    }
    // Runs after the entries are set, so only the fields still empty get the filler text.
    fillRequiredEntries();
    QTest::mouseClick(button("ApplyBtn"), Qt::LeftButton);
    // If Apply fails, the first message shown explains why. It is empty when no message was shown.
    QVERIFY2(m_editor->isApplied(), qPrintable(Messages::shown().value(0).text));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant got = data::SqlCommand::scalar(
            *m_module->Database1, QStringLiteral("SELECT %1 FROM %2 WHERE SSN = ?").arg(it.key(), table),
            {kBell});
        // Nulls are checked as nulls. Other values are compared as text, so a number 0 matches a
        // stored 0.
        if (it.value().isNull())
            QVERIFY2(got.isNull(), qPrintable(it.key()));
        else
            QCOMPARE(got.toString(), it.value().toString());
    }
}

void TestEmployeeEditor::applyStoresTheRowInEdit()
{
    // An incentive in edit: the move to the wage pages asks, and Cancel keeps it shown; Apply then stores
    // the incentive, not the wage page's nothing.
    QVERIFY(m_module->qEmployee->locate(QStringLiteral("SSN"), {kBell}));
    openEditor(QStringLiteral("tsAssessments"), QStringLiteral("tsCompensation"));
    // The incentives page is shown before Add, so Add opens an incentive row rather than a wage
    // row.
    selectPage(QStringLiteral("nbkWages"), QStringLiteral("tsWages_Incentives"));
    QTest::mouseClick(button("btnAdd"), Qt::LeftButton);
    m_module->tIncentives->fieldByName(u"Description")->setValue(QStringLiteral("Bonus"));
    Messages::queueAnswers({MessageButton::Cancel});
    selectPage(QStringLiteral("nbkWages"), QStringLiteral("tsWages_General"));
    // Exactly one question was asked, and Cancel kept the incentives page.
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(currentPageOf(QStringLiteral("nbkWages")), QStringLiteral("tsWages_Incentives"));
    QTest::mouseClick(button("ApplyBtn"), Qt::LeftButton);
    QVERIFY(m_editor->isApplied());
    QVERIFY(!m_module->tIncentives->isEditing());
    QCOMPARE(stored(QStringLiteral("SELECT Description FROM Incentives")).toString(),
             QStringLiteral("Bonus"));
    // The focus stays on the page.
    QVERIFY(QApplication::focusWidget());
    QVERIFY2(widget(QStringLiteral("tsCompensation"))->isAncestorOf(QApplication::focusWidget()),
             qPrintable(QApplication::focusWidget()->objectName()));
}

void TestEmployeeEditor::failedEmployeeApplyKeepsEverything()
{
    // This trigger aborts every update of the Employee table, so Apply fails for the employee's
    // own row.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Employee "
                        "BEGIN SELECT RAISE(ABORT, 'Employee is locked by the test'); END"));
    openEditor(QStringLiteral("tsEmployeeData"), QStringLiteral("tsPersonalInfo"));
    editEmployeeNickname(QStringLiteral("Annie"));
    Messages::queueAnswers({MessageButton::Yes});
    // Closing with a change asks whether to save, and Yes runs the Apply that fails.
    m_editor->close();
    // The database's own message; the window stays, the mark stays clear and the change waits to be applied.
    QCOMPARE(Messages::shown().last().text, kLockedTold);
    QVERIFY(m_editor->isVisible());
    QVERIFY(!m_editor->isApplied());
    // The failed change stays cached in the query, which is why Apply stays enabled and Close
    // stays disabled.
    QVERIFY(m_module->qEmployee->updatesPending());
    QCOMPARE(m_module->qEmployee->fieldByName(u"Nickname")->asString(), QStringLiteral("Annie"));
    QVERIFY(button("ApplyBtn")->isEnabled());
    QVERIFY(!button("CloseBtn")->isEnabled());
    // The database still holds no nickname for the employee.
    QVERIFY(stored(QStringLiteral("SELECT Nickname FROM Employee WHERE SSN = '111-11-1111'")).isNull());

    // With the obstacle gone, Apply stores the waiting change.
    exec(QStringLiteral("DROP TRIGGER refuse"));
    QTest::mouseClick(button("ApplyBtn"), Qt::LeftButton);
    QVERIFY(m_editor->isApplied());
    QVERIFY(!m_module->qEmployee->updatesPending());
    QCOMPARE(stored(QStringLiteral("SELECT Nickname FROM Employee WHERE SSN = '111-11-1111'")).toString(),
             QStringLiteral("Annie"));
}

void TestEmployeeEditor::cancelDropsCachedEmployeeChanges()
{
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Employee "
                        "BEGIN SELECT RAISE(ABORT, 'Employee is locked by the test'); END"));
    openEditor(QStringLiteral("tsEmployeeData"), QStringLiteral("tsPersonalInfo"));
    editEmployeeNickname(QStringLiteral("Annie"));
    // This Apply fails because of the trigger, leaving the change cached.
    QTest::mouseClick(button("ApplyBtn"), Qt::LeftButton);
    QVERIFY(m_module->qEmployee->updatesPending());
    QTest::mouseClick(button("CancelBtn"), Qt::LeftButton);
    // Cancel discards the cache. The field shows the stored value again (null), and the window
    // returns to browsing.
    QVERIFY(!m_module->qEmployee->updatesPending());
    QVERIFY(m_module->qEmployee->fieldByName(u"Nickname")->isNull());
    QVERIFY(!button("ApplyBtn")->isEnabled());
    QVERIFY(button("CloseBtn")->isEnabled());
}

void TestEmployeeEditor::rowAndEmployeeLandTogether()
{
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Employee "
                        "BEGIN SELECT RAISE(ABORT, 'Employee is locked by the test'); END"));
    openEditor(QStringLiteral("tsAssessments"), QStringLiteral("tsReporting"));
    // An employee change waits in the cache (its apply failed) while a report is changed too.
    editEmployeeNickname(QStringLiteral("Annie"));
    // This Apply fails, leaving the employee change cached.
    QTest::mouseClick(button("ApplyBtn"), Qt::LeftButton);
    QVERIFY(m_module->qEmployee->updatesPending());
    editReportingRow(QStringLiteral("Letter"));
    // Only messages from the next Apply are counted.
    Messages::clearShown();
    QTest::mouseClick(button("ApplyBtn"), Qt::LeftButton);
    // The report was posted, then rolled back with the employee's refusal: neither is stored, and the
    // grid shows what is.
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, kLockedTold);
    QVERIFY(!m_editor->isApplied());
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Reporting WHERE ReportType = 'Letter'")).toInt(), 0);
    QVERIFY(!m_module->tReporting->isEditing());
    // The grid's row shows the stored Award again, not the typed Letter.
    QCOMPARE(m_module->tReporting->fieldByName(u"ReportType")->asString(), QStringLiteral("Award"));
    // The employee change stays cached, so the next Apply can store it once the trigger is gone.
    QVERIFY(m_module->qEmployee->updatesPending());

    exec(QStringLiteral("DROP TRIGGER refuse"));
    QTest::mouseClick(button("ApplyBtn"), Qt::LeftButton);
    QVERIFY(m_editor->isApplied());
    QCOMPARE(stored(QStringLiteral("SELECT Nickname FROM Employee WHERE SSN = '111-11-1111'")).toString(),
             QStringLiteral("Annie"));
}

void TestEmployeeEditor::ssnChangeRetriedAfterFailedApplyMovesDetails()
{
    // The first Apply's cascade is rolled back with the refused employee row; the second Apply must move
    // the detail rows again, or they would stay under an SSN no employee has.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Employee "
                        "BEGIN SELECT RAISE(ABORT, 'Employee is locked by the test'); END"));
    openEditor(QStringLiteral("tsEEOCData"), QStringLiteral("tsINS_Status"));
    data::Query &employee = *m_module->qEmployee;
    // HireDate, EmployeeType and CurrentStatus are required on this page and are filled, so the
    // SSN change is what Apply stores.
    employee.edit();
    employee.fieldByName(u"HireDate")->setAsString(QStringLiteral("1/2/2020"));
    employee.fieldByName(u"EmployeeType")->setValue(QStringLiteral("Contract"));
    employee.fieldByName(u"CurrentStatus")->setValue(QStringLiteral("Active"));
    employee.fieldByName(u"SSN")->setValue(QStringLiteral("999-00-0001"));
    QTest::mouseClick(button("ApplyBtn"), Qt::LeftButton);
    QVERIFY(!m_editor->isApplied());
    // After the rollback, Ames's two reports are still under the old SSN.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Reporting WHERE SSN = '111-11-1111'")).toInt(), 2);

    exec(QStringLiteral("DROP TRIGGER refuse"));
    QTest::mouseClick(button("ApplyBtn"), Qt::LeftButton);
    QVERIFY(m_editor->isApplied());
    // The employee row and both reports are under the new SSN, and none of the three leave rows
    // remain under the old one.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Employee WHERE SSN = '999-00-0001'")).toInt(), 1);
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Reporting WHERE SSN = '999-00-0001'")).toInt(), 2);
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM LeaveDetails WHERE SSN = '111-11-1111'")).toInt(),
             0);
}

void TestEmployeeEditor::deleteRows_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<MessageButton>("answer");
    QTest::addColumn<QString>("countSql");
    QTest::addColumn<int>("rowsLeft");
    // UseVacation in Tallies afterwards. A null expects the stored value to be null, since nothing
    // was recalculated.
    QTest::addColumn<QVariant>("useVacation"); // the balances afterwards: the 8 hours left

    QTest::newRow("reporting, OK") << "tsAssessments"
                                   << "grdReporting1" << MessageButton::Ok << "SELECT COUNT(*) FROM Reporting"
                                   << 0 << QVariant();
    QTest::newRow("reporting, Cancel")
        << "tsAssessments"
        << "grdReporting1" << MessageButton::Cancel << "SELECT COUNT(*) FROM Reporting" << 2 << QVariant();
    // Deleting the 4 vacation hours and the 2 sick hours leaves the 8-hour row, so the vacation
    // total becomes 8. The Cancel rows keep every row and leave the total null.
    QTest::newRow("leave rows, OK: balances follow")
        << "tsLeaveTallies"
        << "grdLeaveDetails" << MessageButton::Ok << "SELECT COUNT(*) FROM LeaveDetails" << 1 << QVariant(8);
    QTest::newRow("leave rows from Balances, OK")
        << "tsLeaveTallies"
        << "grdLeaveBalances" << MessageButton::Ok << "SELECT COUNT(*) FROM LeaveDetails" << 1 << QVariant(8);
    QTest::newRow("leave rows, Cancel") << "tsLeaveTallies"
                                        << "grdLeaveDetails" << MessageButton::Cancel
                                        << "SELECT COUNT(*) FROM LeaveDetails" << 3 << QVariant();
}

void TestEmployeeEditor::deleteRows()
{
    QFETCH(QString, tab);
    QFETCH(QString, grid);
    QFETCH(MessageButton, answer);
    QFETCH(QString, countSql);
    QFETCH(int, rowsLeft);
    QFETCH(QVariant, useVacation);
    // Assessments opens on Reporting. Leave Tallies needs no sub-page.
    openEditor(tab, tab == QLatin1String("tsAssessments") ? QStringLiteral("tsReporting") : QString());
    auto *g = widget<widgets::DataGrid>(grid);
    // The Balances grid is on another inner page, which is shown first so the grid can take the
    // keystroke.
    if (grid == QLatin1String("grdLeaveBalances"))
        pages(QStringLiteral("nbkLeaveTallies"))->setCurrentPage(widget(QStringLiteral("tsBalances")));
    // The two newest rows: both reports, or the sick day and the 4 vacation hours.
    g->setFocus();
    g->selectRow(0);
    g->selectionModel()->select(g->model()->index(1, 0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Both rows must be selected before Delete, so the confirmation covers two rows.
    QCOMPARE(g->selectedRows().size(), 2);
    Messages::queueAnswers({answer});
    // Delete on the grid asks for confirmation with the queued answer. The stored counts are then
    // read back.
    QTest::keyClick(g, Qt::Key_Delete);
    QCOMPARE(Messages::shown().first().text,
             QStringLiteral("Record deletions are permanent.\nDo you wish to continue?"));
    QCOMPARE(stored(countSql).toInt(), rowsLeft);
    const QVariant use = stored(QStringLiteral("SELECT UseVacation FROM Tallies WHERE SSN = '111-11-1111'"));
    if (useVacation.isNull())
        QVERIFY(use.isNull());
    else
        QCOMPARE(use.toDouble(), useVacation.toDouble());
}

void TestEmployeeEditor::adjustFollowsLeaveSettings_data()
{
    // The adjust button is enabled only when its command is available and no row is being edited.
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("available, browsing") << true << false << true;
    QTest::newRow("available, editing") << true << true << false;
    QTest::newRow("unavailable") << false << false << false;
}

void TestEmployeeEditor::adjustFollowsLeaveSettings()
{
    QFETCH(bool, available);
    QFETCH(bool, editing);
    QFETCH(bool, enabled);
    // Taken away before opening, because the editor reads m_commands when it is shown.
    if (!available)
        m_commands.unavailable.insert(QStringLiteral("smnuLeaveSettings"));
    openEditor(QStringLiteral("tsLeaveTallies"));
    pages(QStringLiteral("nbkLeaveTallies"))->setCurrentPage(widget(QStringLiteral("tsBalances")));
    if (editing)
        QTest::mouseClick(button("btnAdd"), Qt::LeftButton);
    QAbstractButton *adjust = button("LeaveAdjustBtn");
    QCOMPARE(adjust->isEnabled(), enabled);
    // The click is made even when the button is disabled. A disabled button ignores the click, so
    // no command runs.
    QTest::mouseClick(adjust, Qt::LeftButton);
    QCOMPARE(m_commands.ran, enabled ? QStringList{"smnuLeaveSettings"} : QStringList());
}

void TestEmployeeEditor::renewalShownWhereThereIsOne_data()
{
    // typed stores no renewal and types the date into the row in edit instead.
    QTest::addColumn<QString>("renewal"); // of the employee's training row; empty: none
    QTest::addColumn<bool>("typed");      // the date is typed into the row rather than stored
    QTest::newRow("stored renewal") << "2027-01-31" << false;
    QTest::newRow("no renewal") << QString() << false;
    QTest::newRow("renewal being typed") << "2027-01-31" << true;
}

void TestEmployeeEditor::renewalShownWhereThereIsOne()
{
    QFETCH(QString, renewal);
    QFETCH(bool, typed);
    // RenewalDate is stored as NULL when the row has no renewal or when it is to be typed.
    exec(QStringLiteral(
             "INSERT INTO TrainingDetails (SSN, CompletionDate, RenewalDate) VALUES ('%1', '2026-01-05', "
             "%2)")
             .arg(kAmes,
                  renewal.isEmpty() || typed ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(renewal)));
    // The row was inserted directly into the database, so the table is refreshed for the editor to
    // see it.
    m_module->tTrainingDetails->refresh();
    openEditor(QStringLiteral("tsKnowledgeBase"), QStringLiteral("tsTraining"));
    if (typed) {
        m_module->tTrainingDetails->edit();
        m_module->tTrainingDetails->fieldByName(u"RenewalDate")->setAsString(renewal);
    }
    // The label is hidden and the date shown when there is a renewal, whether stored or being
    // typed. With no renewal, it is the reverse.
    QCOMPARE(widget(QStringLiteral("lblRenewDate"))->isHidden(), !renewal.isEmpty());
    QCOMPARE(widget(QStringLiteral("dbtRenewDate"))->isHidden(), renewal.isEmpty());
}

void TestEmployeeEditor::helpOpensTheTabsContext_data()
{
    QTest::addColumn<QString>("tab");
    // The help context each main tab requests. It is expected as the "#n" ending of the opened
    // address.
    QTest::addColumn<int>("context");
    QTest::newRow("Assessments") << "tsAssessments" << 1058;
    QTest::newRow("EEOC Data") << "tsEEOCData" << 1087;
    QTest::newRow("Employee Data") << "tsEmployeeData" << 2000;
    QTest::newRow("Knowledge Base") << "tsKnowledgeBase" << 2065;
    QTest::newRow("Leave Tallies") << "tsLeaveTallies" << 2076;
    QTest::newRow("Property Assignments") << "tsProperty" << 3035;
}

void TestEmployeeEditor::helpOpensTheTabsContext()
{
    QFETCH(QString, tab);
    QFETCH(int, context);
    // An empty help file is created where the editor looks for one.
    QDir().mkpath(m_env->path(QStringLiteral("Help")));
    QFile help(m_env->path(QStringLiteral("Help/Kodal.Hlp")));
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.close();
    openEditor(tab);
    QWidget *list = widget(QStringLiteral("EmployeeList"));
    list->setFocus();
    QTest::mouseClick(button("HelpBtn"), Qt::LeftButton);
    // Exactly one request was made to the desktop, ending in the tab's context.
    QCOMPARE(ui::Desktop::requests().size(), 1);
    QVERIFY2(ui::Desktop::requests().first().endsWith(QStringLiteral("#%1").arg(context)),
             qPrintable(ui::Desktop::requests().first()));
    // The entry the user was in gets the focus back.
    QCOMPARE(QApplication::focusWidget(), list);
}

void TestEmployeeEditor::enterMovesToTheNextControl()
{
    openEditor();
    QWidget *list = widget(QStringLiteral("EmployeeList"));
    list->setFocus();
    // Return in the employee list moves on to the navigator's First button. It neither closes the
    // window nor raises a message.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(m_editor->isVisible());
    QCOMPARE(QApplication::focusWidget(), widget(QStringLiteral("nbFirst")));
    QVERIFY(Messages::shown().isEmpty());
}

void TestEmployeeEditor::tabRunsThroughThePageBeforeTheButtons_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("subPage");
    QTest::addColumn<bool>("forward");
    QTest::newRow("Personal Info, Tab") << "tsEmployeeData"
                                        << "tsPersonalInfo" << true;
    QTest::newRow("Personal Info, Shift+Tab") << "tsEmployeeData"
                                              << "tsPersonalInfo" << false;
    QTest::newRow("Education, Tab") << "tsKnowledgeBase"
                                    << "tsEducation" << true;
    QTest::newRow("Reporting, Shift+Tab") << "tsAssessments"
                                          << "tsReporting" << false;
}

void TestEmployeeEditor::tabRunsThroughThePageBeforeTheButtons()
{
    QFETCH(QString, tab);
    QFETCH(QString, subPage);
    QFETCH(bool, forward);
    openEditor(tab, subPage);
    QWidget *list = widget(QStringLiteral("EmployeeList"));
    // A click near the list's left edge, halfway down, gives it focus as a user's click would.
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(10, list->height() / 2));
    QCOMPARE(QApplication::focusWidget(), list);

    // Browsing: where the focus goes, round the window back to the employee list, part by part.
    const QStringList parts = test::focusRound(list, widget(QStringLiteral("Navigator")),
                                               widget(QStringLiteral("nbkMain")), forward);
    QStringList expected{QStringLiteral("navigator"), QStringLiteral("pages"), QStringLiteral("buttons")};
    // Shift+Tab passes through the same parts in reverse order.
    if (!forward)
        std::reverse(expected.begin(), expected.end());
    QCOMPARE(parts, expected);
}

void TestEmployeeEditor::tabbingThroughEditsNothing()
{
    // A stored marital status makes any change by the combo box visible in its text.
    exec(QStringLiteral("UPDATE Employee SET MaritalStatus = 'Single' WHERE SSN = ?"), {kAmes});
    m_module->qEmployee->refresh();
    openEditor();
    // The focus arrives with the Tab reason, as if the user tabbed into the combo box.
    widget(QStringLiteral("Marital"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), widget(QStringLiteral("DOB")));
    // Handlers deferred by the focus change run before the state is checked.
    QCoreApplication::processEvents();

    // Tabbing through opened no edit: Apply and Cancel stay disabled, Close and the list stay
    // enabled, and the status is unchanged.
    QVERIFY(!button("ApplyBtn")->isEnabled());
    QVERIFY(!button("CancelBtn")->isEnabled());
    QVERIFY(button("CloseBtn")->isEnabled());
    QVERIFY(widget(QStringLiteral("EmployeeList"))->isEnabled());
    QCOMPARE(widget<QComboBox>(QStringLiteral("Marital"))->currentText(), QStringLiteral("Single"));
}

void TestEmployeeEditor::heldKeysTypeNothing_data()
{
    QTest::addColumn<QString>("subPage");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("typed");
    // Add is disabled while the row is edited (hidden on some pages); Alt+A must not write an "a", and a
    // user reaching for Apply (Alt+P) must not store a stray letter.
    QTest::newRow("address, Alt of Add") << "tsPersonalInfo"
                                         << "Addr2"
                                         << "Unit 5";
    QTest::newRow("date, Alt of Add") << "tsPersonalInfo"
                                      << "DOB"
                                      << "3/4/1988";
    QTest::newRow("next change, Alt of Add") << "tsCompensation"
                                             << "NextPayReview"
                                             << "3/4/2028";
}

void TestEmployeeEditor::heldKeysTypeNothing()
{
    QFETCH(QString, subPage);
    QFETCH(QString, entry);
    QFETCH(QString, typed);
    // A wage row to edit on the compensation page.
    exec(QStringLiteral("INSERT INTO Wages (SSN, WageChangeDate) VALUES (?, '2024-01-01')"), {kAmes});
    m_module->tWages->refresh();
    // Personal Info is under Employee Data, and Compensation under Assessments.
    openEditor(subPage == u"tsPersonalInfo" ? QStringLiteral("tsEmployeeData")
                                            : QStringLiteral("tsAssessments"),
               subPage);
    auto *edit = widget<QLineEdit>(entry);
    QTest::mouseClick(edit, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), edit);
    // Ctrl+A selects any existing text, so the typed text replaces it and the entry holds exactly
    // what was typed.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), typed);
    // Alt with A, O or W must leave the typed text as it was.
    for (Qt::Key key : {Qt::Key_A, Qt::Key_O, Qt::Key_W})
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
    QCOMPARE(edit->text(), typed);
}

void TestEmployeeEditor::badBirthDateStopsApply()
{
    openEditor(QStringLiteral("tsEmployeeData"), QStringLiteral("tsPersonalInfo"));
    auto *dob = widget<QLineEdit>(QStringLiteral("DOB"));
    QTest::mouseClick(dob, Qt::LeftButton);
    // February has no 30th, so the date is invalid.
    QTest::keyClicks(dob, QStringLiteral("2/30/1988"));
    // The Apply click made through the harness.
    clickApply();
    // What the click left for later has its turn too.
    QTest::qWait(0);
    QCOMPARE(ui::Messages::shown().size(), 1);
    QCOMPARE(ui::Messages::shown().first().text, QStringLiteral("2/30/1988 is not a valid date."));
    // The focus stays in the date, not on Cancel: Enter there must not drop the edits.
    QCOMPARE(QApplication::focusWidget(), dob);
    // Apply stays disabled and the employee row stays in edit until the date changes.
    QVERIFY(!button("ApplyBtn")->isEnabled());
    QVERIFY(m_module->qEmployee->isEditing());

    dob->selectAll();
    QTest::keyClicks(dob, QStringLiteral("3/1/1988"));
    // Typing a valid date enables Apply again.
    QVERIFY(button("ApplyBtn")->isEnabled());
    clickApply();
    // Still one message in total: the second Apply raises none.
    QCOMPARE(ui::Messages::shown().size(), 1);
    // The date typed as month/day/year is stored as year-month-day.
    QCOMPARE(stored(QStringLiteral("SELECT DOB FROM Employee WHERE SSN = ?"), {kAmes}).toString(),
             QStringLiteral("1988-03-01"));
}

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestEmployeeEditor)
#include "tst_employeeeditor.moc"
