// The main window: status bar, sorting, navigation, settings kept between runs, the menu states and
// explorer nodes that rights and data decide, and the column chooser's choice.
#include "MainWindowHarness.h"
#include "ModalDriver.h"

#include "app/AboutDialog.h"
#include "app/ApplicationContext.h"
#include "app/MainWindow.h"
#include "app/WelcomeDialog.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/SqlCommand.h"
#include "platform/security/PasswordHasher.h"
#include "platform/security/UserSecurity.h"
#include "platform/system/IniFile.h"
#include "platform/ui/Messages.h"
#include "platform/system/SettingsStore.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/DataGridModel.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace kodal;
using namespace kodal::app;
using namespace kodal::employees;
using namespace kodal::forms;
using kodal::test::ModalDriver;
using kodal::test::TestEnvironment;

using kodal::test::Rights;

// Qt Test runs each private slot as a test function, feeds every slot ending in _data as row data
// to the slot of the same name, and calls init before and cleanup after each test, so every test
// starts from a fresh environment and an empty window pointer.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void statusBar_data();
    void statusBar();
    void sortByHeading();
    void employeesAreCountedAfterTheListIsPainted();
    void startUpPassWaitsWhileTheWindowAnswers();
    void closingWhileTheStartUpWorkRuns();
    void navigationStates_data();
    void navigationStates();
    void bandOrderAndLayoutKeptBetweenRuns();
    void bogusSavedValuesIgnored();
    void unknownBandNamesKeepTheOthersInOrder();
    void menuStates_data();
    void menuStates();
    void deleteNeedsGridFocus();
    void opensWithTheListFocused();
    void promptsOpenWithTheirFocusShown_data();
    void promptsOpenWithTheirFocusShown();
    void cancelledDeleteLeavesTheFocusInTheList();
    void columnChooserChoiceReachesGrid();
    void columnChooserCancelChangesNothing();

private:
    // With the defaults the window logs in as the default user, uses the normal database rather
    // than the samples one, and is already counted, so the count panel shows its total as soon as
    // this returns; passing false for counted leaves the count to happen after the first paint.
    static std::unique_ptr<MainWindow> start(const QString &user = QStringLiteral("gadwil"), bool samples = false,
                                             bool counted = true)
    {
        return kodal::test::startMainWindow(user, samples, counted);
    }
    // The user and the rights must be added before start, because start logs in with the name
    // given.
    void addUser(const QString &name, const Rights &rights) { kodal::test::addMainWindowUser(*m_env, name, rights); }
    // Finds the status bar label named stbPanel followed by the index; the tests read 0 for the
    // filter state, 1 for the record count and 2 for the mode.
    QString panel(int i) const;
    employees::EmployeeDataModule *dm() const { return m_window->context().dataModule(); }
    // Looks the action up by its object name, so a name in a data row must match the window's
    // action exactly.
    bool enabled(const char *name) const { return m_window->action(QLatin1String(name))->isEnabled(); }
    // An action with no explorer node counts as shown, because the loop never runs and the method
    // returns true.
    bool nodeShown(const char *name) const
    {
        // A node under a hidden node is hidden with it.
        for (QTreeWidgetItem *node = m_window->explorerNode(m_window->action(QLatin1String(name))); node;
             node = node->parent()) {
            if (node->isHidden())
                return false;
        }
        return true;
    }

    // Recreated in init and released in cleanup only after the window, which was started against
    // it.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<MainWindow> m_window;
};

// Each test gets its own environment and data, and clearing the driver log means that
// log().value(0) in a test can only be a dialog that test opened.
void TestMainWindow::init()
{
    m_env = std::make_unique<TestEnvironment>();
    ui::Messages::setTestMode(true);
    ModalDriver::clearLog();
    kodal::test::fillMainWindowData(*m_env);
}

// The window goes first so that its teardown still finds the environment it was started in; test
// mode is turned back off last.
void TestMainWindow::cleanup()
{
    m_window.reset(); // its context closes the data module
    m_env.reset();
    ui::Messages::setTestMode(false);
}

QString TestMainWindow::panel(int i) const
{
    return m_window->statusBar()->findChild<QLabel *>(QStringLiteral("stbPanel%1").arg(i))->text();
}

// Three rows: no filter, a filter that keeps 2 of the 5 employees, and a filter that keeps none,
// which checks the zero case of the filtered text.
void TestMainWindow::statusBar_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("panel0");
    QTest::addColumn<QString>("panel1");
    QTest::newRow("off") << "" << " Filter is OFF" << "5 Total Employee records";
    QTest::newRow("on") << "Department = 'sales'" << " Filter is ON" << "2 filtered record(s) of 5 total record count.";
    QTest::newRow("nobody") << "LastName = 'Nobody'" << " Filter is ON" << "0 filtered record(s) of 5 total record count.";
}

// Setting the filter on the query alone does not refresh the panels, so the test recounts and
// updates the states itself before reading them.
void TestMainWindow::statusBar()
{
    QFETCH(QString, filter);
    m_window = start();
    QVERIFY(m_window);
    if (!filter.isEmpty()) {
        dm()->qEmployee->setFilter(filter);
        dm()->qEmployee->setFiltered(true);
        m_window->recountEmployees();
        m_window->updateStates();
    }
    QTEST(panel(0), "panel0");
    QTEST(panel(1), "panel1");
    QCOMPARE(panel(2), QStringLiteral("Browse"));
    // The Clear Filter button is expected to be enabled exactly when a filter was set.
    QCOMPARE(enabled("tbClearFilter"), !filter.isEmpty());
    // Clearing must return both panels to the unfiltered text from any row, including "nobody",
    // where 0 records were shown.
    m_window->clearFilter();
    QCOMPARE(panel(0), QStringLiteral(" Filter is OFF"));
    QCOMPARE(panel(1), QStringLiteral("5 Total Employee records"));
}

// Starting uncounted shows the window with its grid enabled, an employee count of -1, and a
// placeholder in panel 1; QTRY_COMPARE keeps the event loop running until the count of 5 arrives.
void TestMainWindow::employeesAreCountedAfterTheListIsPainted()
{
    m_window = start(QStringLiteral("gadwil"), false, false);
    QVERIFY(m_window);
    // Shown with its first rows, not yet counted: the grid is usable and the count panel waits.
    QCOMPARE(m_window->context().employeeCount(), -1);
    QVERIFY(m_window->employeeGrid()->isEnabled());
    QCOMPARE(panel(1), QStringLiteral("counting\u2026"));
    QTRY_COMPARE(panel(1), QStringLiteral("5 Total Employee records"));
    QCOMPARE(m_window->context().employeeCount(), 5);
}

// Another copy holds the write lock while the window starts: the calculated-fields pass waits for it on
// its own thread, and the window goes on answering meanwhile; once the lock is let go the pass writes and
// the counts are shown.
void TestMainWindow::startUpPassWaitsWhileTheWindowAnswers()
{
    {
        // Blanking one employee's calculated name gives the start-up pass a row it must write; the
        // inner block closes this connection before the window opens its own.
        auto db = m_env->openDatabase();
        data::SqlCommand::exec(*db, QStringLiteral("UPDATE Employee SET LastFirstName = NULL WHERE SSN = ?"),
                               {QStringLiteral("100-00-0001")});
    }
    m_window = start(QStringLiteral("gadwil"), false, false);
    QVERIFY(m_window);
    // Taken once the window is shown, before its first paint starts the work.
    auto other = m_env->openDatabase();
    other->startTransaction();
    data::SqlCommand::exec(*other, QStringLiteral("UPDATE Training SET GroupName = GroupName"));
    // Events are handled (this wait returns) while the pass cannot write.
    QTest::qWait(300);
    QCOMPARE(panel(1), QStringLiteral("counting\u2026"));
    QVERIFY(ui::Messages::shown().isEmpty());
    // Reads through the window's own database, so the value seen is what the pass has committed; a
    // NULL column gives an empty string.
    const auto lastFirst = [this] {
        return data::SqlCommand::scalar(*dm()->Database1,
                                        QStringLiteral("SELECT LastFirstName FROM Employee WHERE SSN = ?"),
                                        {QStringLiteral("100-00-0001")})
            .toString();
    };
    QCOMPARE(lastFirst(), QString());

    // Rolling back frees the lock; the pass then writes and counts, bounded by the harness
    // start-up timeout rather than the default QTRY wait.
    other->rollback();
    QTRY_COMPARE_WITH_TIMEOUT(panel(1), QStringLiteral("5 Total Employee records"), kodal::test::kStartTimeoutMs);
    QVERIFY(ui::Messages::shown().isEmpty());
    QCOMPARE(lastFirst(), QStringLiteral("Cole, Ann"));
    // The list shows what the pass wrote.
    QCOMPARE(dm()->qEmployee->fieldByName(u"LastFirstName")->asString(), QStringLiteral("Abbot, Ben"));
}

// The window closes while the pass runs: the work stops or ends before the database goes, and the pass has
// written all of its rows or none.
void TestMainWindow::closingWhileTheStartUpWorkRuns()
{
    // Twenty thousand extra rows make the pass long enough that the close lands while it is still
    // working.
    constexpr int kAdded = 20000;
    {
        auto db = m_env->openDatabase();
        data::Transaction transaction(*db);
        // Each SSN is "2" followed by the index padded to eight digits, for example 7 gives
        // "200000007", so every inserted row has a distinct key; one transaction keeps the bulk
        // insert short.
        for (int i = 0; i < kAdded; ++i)
            data::SqlCommand::exec(*db, QStringLiteral("INSERT INTO Employee (SSN, LastName) VALUES (?, 'Lee')"),
                                   {QStringLiteral("2%1").arg(i, 8, 10, QLatin1Char('0'))});
        transaction.commit();
    }
    m_window = start(QStringLiteral("gadwil"), false, false);
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // A short wait after exposure lets the first paint start the work before the window is closed.
    QTest::qWait(50);
    m_window->close();
    m_window.reset();

    auto db = m_env->openDatabase();
    // Counts only the added rows that got a calculated name, read through a fresh connection after
    // the window and its database are gone.
    const int written =
        data::SqlCommand::scalar(
            *db, QStringLiteral("SELECT COUNT(*) FROM Employee WHERE LastName = 'Lee' AND LastFirstName IS NOT NULL"))
            .toInt();
    // Any count strictly between 0 and 20000 would mean a partly written pass; the count is
    // printed when the check fails.
    QVERIFY2(written == 0 || written == kAdded, qPrintable(QString::number(written)));
}

// Entry 3 of the query's SQL text is its ORDER BY line, and the first LastName is read from the
// current record after each re-sort.
void TestMainWindow::sortByHeading()
{
    m_window = start();
    auto first = [this] { return dm()->qEmployee->fieldByName(u"LastName")->asString(); };
    QCOMPARE(first(), QStringLiteral("Abbot"));
    // Clicking SSN sorts ascending, so Cole comes first; clicking SSN again flips the order to
    // descending, so O'Neil comes first; clicking a different heading starts again in ascending
    // order.
    emit m_window->employeeGrid()->headingClicked(QStringLiteral("SSN"));
    QCOMPARE(dm()->qEmployee->sql().value(3), QStringLiteral("ORDER BY SSN ASC"));
    QCOMPARE(first(), QStringLiteral("Cole"));
    emit m_window->employeeGrid()->headingClicked(QStringLiteral("SSN"));
    QCOMPARE(dm()->qEmployee->sql().value(3), QStringLiteral("ORDER BY SSN DESC"));
    QCOMPARE(first(), QStringLiteral("O'Neil"));
    emit m_window->employeeGrid()->headingClicked(QStringLiteral("HireDate"));
    QCOMPARE(dm()->qEmployee->sql().value(3), QStringLiteral("ORDER BY HireDate ASC"));
    // The heading the list is sorted by shows it.
    QHeaderView *header = m_window->employeeGrid()->horizontalHeader();
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(),
             m_window->employeeGrid()->gridModel()->columnOf(QStringLiteral("HireDate")));
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
}

// Rows are 1-based record numbers among the 5 employees; backward covers First and Prior, and
// forward covers Next and Last.
void TestMainWindow::navigationStates_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<bool>("forward");
    QTest::newRow("first") << 1 << false << true;
    QTest::newRow("middle") << 3 << true << true;
    QTest::newRow("last") << 5 << true << false;
}

// Moving the record directly does not refresh the buttons, so updateStates is called before they
// are read.
void TestMainWindow::navigationStates()
{
    QFETCH(int, row);
    m_window = start();
    dm()->qEmployee->setRecNo(row);
    m_window->updateStates();
    QTEST(enabled("tbFirstBtn"), "backward");
    QTEST(enabled("tbPriorBtn"), "backward");
    QTEST(enabled("tbNextBtn"), "forward");
    QTEST(enabled("tbLastBtn"), "forward");
    // The buttons move the list.
    m_window->action(QStringLiteral("tbLastBtn"))->trigger();
    QCOMPARE(dm()->qEmployee->recNo(), 5);
    QVERIFY(!enabled("tbNextBtn"));
    m_window->action(QStringLiteral("tbPriorBtn"))->trigger();
    QCOMPARE(dm()->qEmployee->recNo(), 4);
}

// Saves a band order before the first run, changes the grid and the bands during that run, and
// checks after a restart that closing wrote them back and the next start applied them.
void TestMainWindow::bandOrderAndLayoutKeptBetweenRuns()
{
    {
        system::IniFile ini(m_env->path(QStringLiteral("MyKodal.Ini")));
        ini.writeString(QStringLiteral("TCoolBar"), QStringLiteral("ControlName0"), QStringLiteral("pnlCurrentEmployee"));
        ini.writeString(QStringLiteral("TCoolBar"), QStringLiteral("ControlName1"), QStringLiteral("tbMainMenu"));
        ini.writeString(QStringLiteral("TCoolBar"), QStringLiteral("ControlName2"), QStringLiteral("tbMainToolBar"));
        ini.save();
    }
    m_window = start();
    widgets::DataGrid *grid = m_window->employeeGrid();
    QVERIFY(grid->setColumnVisible(QStringLiteral("SSN"), false));
    QVERIFY(grid->moveColumn(QStringLiteral("HireDate"), 1));
    // Unchecking the toolbar item hides the band, and that state has to survive the restart.
    m_window->action(QStringLiteral("mnuToolbar"))->trigger(); // hide the navigation band
    m_window->close();
    m_window.reset();

    const system::IniFile ini(m_env->path(QStringLiteral("MyKodal.Ini")));
    // Only slots 0 and 2 are compared, since the order written before the run should come back
    // unchanged.
    QCOMPARE(ini.readString(QStringLiteral("TCoolBar"), QStringLiteral("ControlName0")), QStringLiteral("pnlCurrentEmployee"));
    QCOMPARE(ini.readString(QStringLiteral("TCoolBar"), QStringLiteral("ControlName2")), QStringLiteral("tbMainToolBar"));
    m_window = start();
    QStringList shown;
    // Hidden columns are skipped, so with SSN hidden the third shown column is EmployeeID, and
    // HireDate sits where it was moved.
    for (const widgets::GridColumn &c : m_window->employeeGrid()->columns()) {
        if (c.visible)
            shown << c.fieldName;
    }
    QCOMPARE(shown.mid(0, 3), (QStringList{"LastFirstName", "HireDate", "EmployeeID"}));
    QVERIFY(!m_window->action(QStringLiteral("mnuToolbar"))->isChecked());
    QVERIFY(m_window->findChild<QToolBar *>(QStringLiteral("tbMainToolBar"))->isHidden());
}

// Saved values that make no sense are passed over: the window starts as it does with nothing saved.
void TestMainWindow::bogusSavedValuesIgnored()
{
    // Joins each column's field, width and shown flag with spaces, so comparing the lists checks
    // order, width and visibility together.
    const auto laidOut = [](const widgets::DataGrid &grid) {
        QStringList columns;
        for (const widgets::GridColumn &c : grid.columns())
            columns.append(QStringLiteral("%1 %2 %3").arg(c.fieldName).arg(c.width).arg(c.visible));
        return columns;
    };
    m_window = start();
    // The layout of the first run in this test's fresh environment is the reference for what
    // "nothing saved" looks like.
    const QStringList designed = laidOut(*m_window->employeeGrid());
    m_window.reset();
    {
        // Nothing the first run kept may stand in for a value passed over.
        QFile::remove(m_env->path(QStringLiteral("MyKodal.Ini")));
        // A negative panel width, a toolbar flag that is not a boolean, and a geometry blob that
        // cannot be restored are all expected to be ignored.
        auto settings = system::SettingsStore::open();
        settings->clear();
        settings->setValue(QStringLiteral("TMainfrm/pnlMainMenuTree.Width"), -40);
        settings->setValue(QStringLiteral("TMainfrm/mnuToolbar.Checked"), QStringLiteral("maybe"));
        settings->setValue(QStringLiteral("TMainfrm/Geometry"), QByteArray("garbage"));
        QFile layout(m_env->path(QStringLiteral("EmployeeList.set")));
        // Opening write-only creates the file or empties it, and leaving the block closes it
        // before the window reads it.
        QVERIFY(layout.open(QIODevice::WriteOnly));
        // Lines not of the form, an unknown field, a width out of range and a shown flag that is neither.
        layout.write("\x01\x02 not a layout\n[Columns]\nNoSuchField=1,-5\n1=NoSuchField,80,1\n2=SSN,-5,1\n"
                     "3=EmployeeID,70000,maybe\n");
    }
    m_window = start();
    // The default values win: the toolbar stays checked, the window is at least 800 wide, and the
    // grid matches the reference exactly.
    QVERIFY(m_window->action(QStringLiteral("mnuToolbar"))->isChecked());
    QVERIFY(m_window->width() >= 800);
    QCOMPARE(laidOut(*m_window->employeeGrid()), designed);
}

void TestMainWindow::unknownBandNamesKeepTheOthersInOrder()
{
    {
        system::IniFile ini(m_env->path(QStringLiteral("MyKodal.Ini")));
        ini.writeString(QStringLiteral("TCoolBar"), QStringLiteral("ControlName0"), QStringLiteral("NoSuchBand"));
        ini.writeString(QStringLiteral("TCoolBar"), QStringLiteral("ControlName1"), QStringLiteral("tbMainToolBar"));
        ini.save();
    }
    m_window = start();
    // Closing writes the band order back, so the file read next shows how the start read the saved
    // names; the window itself is released in cleanup.
    m_window->close();
    const system::IniFile ini(m_env->path(QStringLiteral("MyKodal.Ini")));
    QStringList order;
    for (int i = 0; i < 3; ++i)
        order << ini.readString(QStringLiteral("TCoolBar"), QStringLiteral("ControlName%1").arg(i));
    // An unknown name is passed over; a missing key stands for the band at that place (the current
    // employee panel at 2); a band nobody named comes after the named ones.
    QCOMPARE(order, (QStringList{"tbMainToolBar", "pnlCurrentEmployee", "tbMainMenu"}));
}

// Each row names a user, that user's rights, whether the samples database is used, whether the
// Employee table is emptied, and lists of actions expected disabled or enabled and explorer nodes
// expected hidden or shown.
void TestMainWindow::menuStates_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<Rights>("rights");
    QTest::addColumn<bool>("samples");
    QTest::addColumn<bool>("noEmployees");
    QTest::addColumn<QStringList>("disabled");
    QTest::addColumn<QStringList>("enabledItems");
    QTest::addColumn<QStringList>("hiddenNodes");
    QTest::addColumn<QStringList>("shownNodes");

    // For the default user on a full database, every one of these actions is expected to be
    // enabled.
    const QStringList everything = {"mnuEvents", "mnuReports", "mnuFilterData", "mnuExport", "mnuBenefitsEligibility",
                                    "mnuPropertyAssignments", "mnuChangePassword", "mnuImport", "smnuTraining",
                                    "popCompensation", "popTraining", "smnuUsersAdministration"};
    // Rights stay empty here because the default user is never added; menuStates adds only other
    // users.
    QTest::newRow("administrator") << "gadwil" << Rights{} << false << false << QStringList{} << everything
                                   << QStringList{} << QStringList{"mnuNewRecord", "smnuUsersAdministration"};
    QTest::newRow("samples database") << "gadwil" << Rights{} << true << false
                                      << QStringList{"mnuChangePassword", "mnuImport", "mnuEmptyTables",
                                                     "smnuUsersAdministration", "mnuDelete"}
                                      << QStringList{"mnuNewRecord", "smnuCompanySetup"}
                                      << QStringList{"smnuUsersAdministration", "mnuChangePassword"}
                                      << QStringList{"mnuNewRecord", "smnuCompanySetup"};
    // With every employee deleted, items that work on employee records are disabled and some of
    // their nodes hidden, while leave settings stay enabled and shown.
    QTest::newRow("no employees") << "gadwil" << Rights{} << false << true
                                  << QStringList{"mnuEvents",
                                                 "mnuReports",
                                                 "mnuFilterData",
                                                 "mnuExport",
                                                 "mnuRefreshData",
                                                 "mnuUpdateCalculatedFields",
                                                 "mnuBenefitsEligibility",
                                                 "mnuPropertyAssignments",
                                                 "popCompensation"}
                                  << QStringList{"smnuLeaveSettings", "smnuResetLeave"}
                                  << QStringList{"mnuEvents", "mnuReports", "mnuBenefitsEligibility"}
                                  << QStringList{"mnuNewRecord", "smnuLeaveSettings", "smnuResetLeave"};
    // A right on a parent menu is expected to disable its pop-up counterparts and hide a child's
    // node even though the child's action stays enabled.
    QTest::newRow("denied parent") << "clerk" << Rights{{"mnuAssessments", 1}} << false << false
                                   << QStringList{"mnuAssessments", "popAssessments", "popCompensation",
                                                  "popReviews"}
                                   << QStringList{"smnuCompensation", "popContacts"}
                                   << QStringList{"mnuAssessments", "smnuCompensation"}
                                   << QStringList{"smnuContacts", "mnuNewRecord"};
    QTest::newRow("invisible item") << "clerk" << Rights{{"mnuReports", 2}, {"mnuFile", 2}} << false << false
                                    << QStringList{"popDelete", "popCompensation", "popLeaveTallies"}
                                    << QStringList{"popFilterData"} << QStringList{"mnuReports"}
                                    << QStringList{"mnuFilterData", "smnuCompanySetup"};
    // Without a menu, none of the windows under it can be reached through the tree either.
    QTest::newRow("no File menu") << "clerk" << Rights{{"mnuFile", 1}} << false << false
                                  << QStringList{"popCompensation", "popDelete"} << QStringList{"mnuImport"}
                                  << QStringList{"mnuNewRecord",     "mnuBenefitsEligibility",
                                                 "smnuCompensation", "mnuLeaveTallies",
                                                 "mnuApplicants",    "mnuForms",
                                                 "mnuReports",       "mnuSamples"}
                                  << QStringList{"mnuImport", "mnuChangePassword", "mnuHelpContents"};
    QTest::newRow("no Edit menu") << "clerk" << Rights{{"mnuEdit", 2}} << false << false << QStringList{}
                                  << QStringList{"mnuNewRecord"}
                                  << QStringList{"mnuChangePassword", "smnuCompanySetup",
                                                 "smnuLeaveSettings", "smnuListsMaintenance",
                                                 "smnuResetLeave",    "smnuUsersAdministration"}
                                  << QStringList{"mnuNewRecord", "mnuFilterData"};
    QTest::newRow("no Administrator menu")
        << "clerk" << Rights{{"mnuAdministrator", 1}} << false << false << QStringList{}
        << QStringList{"mnuChangePassword"} << QStringList{"smnuCompanySetup", "smnuLeaveSettings"}
        << QStringList{"mnuChangePassword"};
    // A right on the whole main menu hides nodes from every menu checked here, including Help;
    // this row lists no node that must stay shown.
    QTest::newRow("no main menu") << "clerk" << Rights{{"MainMenu1", 1}} << false << false
                                  << QStringList{"popFilterData", "popCompensation"} << QStringList{}
                                  << QStringList{"mnuImport", "mnuHelpContents", "mnuNewRecord",
                                                 "mnuMyDatabase"}
                                  << QStringList{};
}

void TestMainWindow::menuStates()
{
    QFETCH(QString, user);
    QFETCH(Rights, rights);
    QFETCH(bool, samples);
    QFETCH(bool, noEmployees);
    // Any user other than the default one is added with the row's rights before logging in.
    if (user != QLatin1String("gadwil"))
        addUser(user, rights);
    // The employees are deleted before start, so the window opens on an empty table.
    if (noEmployees) {
        auto db = m_env->openDatabase();
        data::SqlCommand::exec(*db, QStringLiteral("DELETE FROM Employee"));
    }
    m_window = start(user, samples);
    QVERIFY(m_window);
    QFETCH(QStringList, disabled);
    for (const QString &name : disabled) {
        const QAction *item = m_window->action(name);
        // An item passes this check when it is disabled or when it is not visible, so a hidden
        // item that is still enabled also passes.
        QVERIFY2(!item->isEnabled() || !item->isVisible(), qPrintable(name));
    }
    QFETCH(QStringList, enabledItems);
    for (const QString &name : enabledItems)
        QVERIFY2(m_window->action(name)->isEnabled(), qPrintable(name));
    QFETCH(QStringList, hiddenNodes);
    // Node names go through Latin-1 because nodeShown takes a C string.
    for (const QString &name : hiddenNodes)
        QVERIFY2(!nodeShown(name.toLatin1().constData()), qPrintable(name));
    QFETCH(QStringList, shownNodes);
    for (const QString &name : shownNodes)
        QVERIFY2(nodeShown(name.toLatin1().constData()), qPrintable(name));
}

// The window must be active for clicks to move keyboard focus; if activation fails the test stops
// there.
void TestMainWindow::deleteNeedsGridFocus()
{
    m_window = start();
    QVERIFY(kodal::test::activateWindow(m_window.get()));
    widgets::DataGrid *grid = m_window->employeeGrid();
    auto *tree = m_window->findChild<QTreeWidget *>(QStringLiteral("tvExplorer"));
    auto *popup = m_window->findChild<QMenu *>(QStringLiteral("popGridMenu"));
    QMenu *file = m_window->action(QStringLiteral("mnuFile"))->menu();

    // Clicking a row gives the grid the focus; its pop-up menu then offers Delete, and so does File.
    const QPoint row(grid->columnViewportPosition(3) + 5, grid->rowViewportPosition(1) + 5);
    // The point lies 5 pixels inside column 3 of row 1, so the click lands on a cell rather than
    // on a border.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row);
    QTRY_VERIFY(grid->hasFocus());
    // Emits the grid's context-menu signal with the same point a right-click there would give.
    QMetaObject::invokeMethod(grid, [grid, row] { emit grid->customContextMenuRequested(row); });
    QTRY_VERIFY(popup->isVisible());
    QVERIFY(enabled("popDelete"));
    popup->close();
    // The Delete state is read while File is open, as a user would see it.
    file->popup(m_window->mapToGlobal(QPoint(10, 10)));
    QVERIFY(enabled("mnuDelete"));
    file->close();

    // With the focus in the explorer, File no longer offers it.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(tree->topLevelItem(0)).center());
    QTRY_VERIFY(tree->hasFocus());
    file->popup(m_window->mapToGlobal(QPoint(10, 10)));
    QVERIFY(!enabled("mnuDelete"));
    file->close();
}

// Each row gives the dialog to open and the object name of the control expected to hold the focus
// once it is active.
void TestMainWindow::promptsOpenWithTheirFocusShown_data()
{
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("focused");
    QTest::newRow("welcome") << "welcome" << "chkDontShow";
    QTest::newRow("about") << "about" << "OKButton";
}

void TestMainWindow::promptsOpenWithTheirFocusShown()
{
    QFETCH(QString, prompt);
    QFETCH(QString, focused);
    // Either dialog is owned here and destroyed when the test ends.
    std::unique_ptr<QDialog> dialog;
    if (prompt == QLatin1String("welcome"))
        dialog = std::make_unique<WelcomeDialog>();
    else
        dialog = std::make_unique<AboutDialog>();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    QWidget *control = dialog->findChild<QWidget *>(focused);
    QVERIFY(control);
    QCOMPARE(QApplication::focusWidget(), control);
    // ... drawn before any key was pressed.
    const QImage shown = control->grab().toImage();
    control->clearFocus();
    QVERIFY(shown != control->grab().toImage());
}

// After activation the employee grid must be the focus widget, with no Tab needed.
void TestMainWindow::opensWithTheListFocused()
{
    m_window = start();
    QVERIFY(kodal::test::activateWindow(m_window.get()));
    QWidget *grid = m_window->employeeGrid();
    QCOMPARE(QApplication::focusWidget(), grid);
    // ... and shows it before any Tab was pressed.
    const QImage focused = grid->grab().toImage();
    grid->clearFocus();
    QVERIFY(focused != grid->grab().toImage());
}

void TestMainWindow::cancelledDeleteLeavesTheFocusInTheList()
{
    m_window = start();
    QVERIFY(kodal::test::activateWindow(m_window.get()));
    widgets::DataGrid *grid = m_window->employeeGrid();
    auto *popup = m_window->findChild<QMenu *>(QStringLiteral("popGridMenu"));
    const QPoint row(grid->columnViewportPosition(3) + 5, grid->rowViewportPosition(1) + 5);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row);
    QTRY_VERIFY(grid->hasFocus());
    // The current SSN is saved so the test can show afterwards that neither a deletion nor a move
    // happened.
    const QString current = dm()->qEmployee->fieldByName(u"SSN")->asString();
    QMetaObject::invokeMethod(grid, [grid, row] { emit grid->customContextMenuRequested(row); });
    QTRY_VERIFY(popup->isVisible());

    // The real question, answered Cancel as a user does.
    ui::Messages::setTestMode(false);
    QString asked;
    kodal::test::ModalDriver::next([&asked](QDialog *box) {
        asked = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->text();
        box->reject();
    });
    // Pressing D in the open pop-up leads to the delete question; test mode is switched back on as
    // soon as the handler has run.
    QTest::keyClick(popup, Qt::Key_D);
    QTRY_VERIFY(!asked.isEmpty());
    ui::Messages::setTestMode(true);
    QVERIFY(asked.startsWith(QStringLiteral("Record deletions are permanent.")));
    // The window is active again once the box is gone.
    QVERIFY(kodal::test::activateWindow(m_window.get()));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid));
    // Enter goes on from the list, not from the navigator's First button.
    QCOMPARE(dm()->qEmployee->fieldByName(u"SSN")->asString(), current);
    // The same current record and a total still of 5 show that nothing was deleted.
    QCOMPARE(dm()->qEmployee->recordCount(), 5);
}

// The chooser must act on fields, not on headings: once DOB also carries the heading "SSN", hiding
// the first entry has to hide only the real SSN.
void TestMainWindow::columnChooserChoiceReachesGrid()
{
    m_window = start();
    // A heading that another column carries too must not mix the two up.
    QVERIFY(m_window->employeeGrid()->setHeading(QStringLiteral("DOB"), QStringLiteral("SSN")));
    ModalDriver::next([](QDialog *chooser) {
        auto *list = chooser->findChild<QListWidget *>(QStringLiteral("ColumnsTree"));
        list->item(0)->setCheckState(Qt::Unchecked); // SSN (the real one, listed first)
        // Moves the last entry first; the test expects that entry to be VisaExp and expects it to
        // land at index 1, after LastFirstName.
        list->setCurrentRow(list->count() - 1);
        ModalDriver::click(chooser, "MoveFirstBtn");
        ModalDriver::click(chooser, "MoveUpBtn"); // already first: stays in range
        ModalDriver::click(chooser, "OKBtn");
    });
    m_window->action(QStringLiteral("mnuColumns"))->trigger();
    const QList<widgets::GridColumn> columns = m_window->employeeGrid()->columns();
    QCOMPARE(columns.at(0).fieldName, QStringLiteral("LastFirstName"));
    QCOMPARE(columns.at(1).fieldName, QStringLiteral("VisaExp"));
    // After OK, the real SSN column is hidden while DOB, the column headed "SSN", stays visible.
    for (const widgets::GridColumn &c : columns) {
        if (c.fieldName == QLatin1String("SSN"))
            QVERIFY(!c.visible);
        if (c.fieldName == QLatin1String("DOB"))
            QVERIFY(c.visible);
    }
}

// Moves a column, hides everything and then cancels; the grid must come back exactly as it was
// before the chooser opened.
void TestMainWindow::columnChooserCancelChangesNothing()
{
    m_window = start();
    const QList<widgets::GridColumn> before = m_window->employeeGrid()->columns();
    ModalDriver::next([](QDialog *chooser) {
        auto *list = chooser->findChild<QListWidget *>(QStringLiteral("ColumnsTree"));
        list->setCurrentRow(3);
        ModalDriver::click(chooser, "MoveFirstBtn");
        ModalDriver::click(chooser, "HideAllBtn");
        ModalDriver::click(chooser, "CancelBtn");
    });
    // The chooser is opened from the grid pop-up's action, and the first log entry proves that the
    // chooser form was the dialog the driver handled.
    m_window->action(QStringLiteral("popColumns"))->trigger();
    QCOMPARE(ModalDriver::log().value(0), QStringLiteral("frmMainColumns"));
    const QList<widgets::GridColumn> after = m_window->employeeGrid()->columns();
    QCOMPARE(after.size(), before.size());
    // Fields and visibility are compared position by position, so a reordering or a hide that
    // leaked through would fail here; widths are not compared.
    for (qsizetype i = 0; i < after.size(); ++i) {
        QCOMPARE(after[i].fieldName, before[i].fieldName);
        QCOMPARE(after[i].visible, before[i].visible);
    }
}

// QTEST_MAIN creates the application object and runs every test slot; the moc include is needed
// because this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
