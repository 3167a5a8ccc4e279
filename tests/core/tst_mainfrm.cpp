// The main window: status bar, sorting, navigation, settings kept between runs, and the menu states that
// rights and data decide.
#include "Fixture.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"

#include "core/MainState.h"
#include "core/TMainfrm.h"
#include "core/TdmMaster.h"
#include "platform/data/SqlCommand.h"
#include "platform/security/PasswordHasher.h"
#include "platform/security/UsersCS.h"
#include "platform/system/IniFile.h"
#include "platform/system/Messages.h"
#include "platform/system/SettingsStore.h"
#include "platform/widgets/DataGrid.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace kodal;
using namespace kodal::core;
using kodal::test::Fixture;
using kodal::test::TestEnvironment;

namespace {
using Rights = QList<QPair<QString, int>>; // component, RIGHT_STATE (0 enabled, 1 disabled, 2 invisible)
}

// Each test slot runs between init and cleanup, so every test gets its own environment, database
// and window; start builds the window, and the helpers below read its actions, explorer nodes and
// status panels by object name.
class TestMainfrm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Builds a fresh environment whose database holds the fixture staff (five employees, as the
    // status texts below count them), plus one benefit plan, one property item and one training
    // course.
    void init();
    void cleanup();
    // Each row gives a filter, empty for none, and the texts expected in the first two status
    // panels.
    void statusBar_data();
    void statusBar();
    // Clicking a heading sorts ascending, clicking the same heading again turns it descending, and
    // another heading starts ascending again.
    void sortByHeading();
    // A window shown without waiting has no count yet (EmployeeCount is -1), and the count of five
    // later reaches panel 1 by itself.
    void employeesAreCountedAfterTheListIsPainted();
    // Rows 1, 3 and 5 of the five employees: the back buttons are off only on the first, the
    // forward buttons only on the last.
    void navigationStates_data();
    void navigationStates();
    // Band order, grid column layout and toolbar visibility are saved at close and must come back
    // at the next start.
    void bandOrderAndLayoutKeptBetweenRuns();
    // Saved values that can't be used (a negative width, a non-boolean flag, unreadable geometry,
    // a layout file that isn't one) must give way to defaults instead of failing the start.
    void bogusSavedValuesIgnored();
    void unknownBandNamesKeepTheOthersInOrder();
    // Each row names a user, the rights rows it gets, whether the samples database is chosen,
    // whether the Employee table is emptied, and the actions expected disabled, enabled and with
    // hidden explorer nodes.
    void menuStates_data();
    void menuStates();
    // Delete must be enabled only while the employee grid has focus.
    void deleteNeedsGridFocus();
    // Choices made in the column chooser must reach the grid even when two columns carry the same
    // heading.
    void columnChooserChoiceReachesGrid();

private:
    // A logged-in main window, shown; `counted`: once its employees are counted (after the list's first paint).
    std::unique_ptr<TMainfrm> start(const QString &user = QStringLiteral("gadwil"), bool samples = false,
                                    bool counted = true);
    // Adds a non-admin, non-builtin user whose password is "secret", the one start gives any user
    // but gadwil, then one Ucs_rights row per pair under the 'Kodal Users' key; an empty Rights
    // list leaves the user with no rights rows.
    void addUser(const QString &name, const Rights &rights);
    // Text of the status bar label named stbPanel followed by the index.
    QString panel(int i) const;
    bool enabled(const char *name) const { return m_window->action(QLatin1String(name))->isEnabled(); }
    // Walks from the action's explorer node up to the root; an action with no explorer node counts
    // as shown, since the loop never runs.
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

    // Per-test files and database, dropped last in cleanup.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<TMainfrm> m_window;
};

void TestMainfrm::init()
{
    m_env = std::make_unique<TestEnvironment>();
    // Switched back off in cleanup.
    system::Messages::setTestMode(true);
    system::IniFile ini(m_env->path(QStringLiteral("MyKodal.Ini")));
    // Marks the login help message as checked in MyKodal.Ini before any window starts.
    ini.writeBool(QStringLiteral("TLoginHelp"), QStringLiteral("LoginMsgChecked"), true);
    ini.save();
    auto db = m_env->openDatabase();
    Fixture::addStaff(*db);
    data::SqlCommand::exec(*db, QStringLiteral("INSERT INTO Benefits (PlanName, PlanType) VALUES ('Basic', 'Medical')"));
    data::SqlCommand::exec(*db, QStringLiteral("INSERT INTO Property (PropertyID, PropertyDescription) VALUES ('1', 'Laptop')"));
    data::SqlCommand::exec(*db, QStringLiteral("INSERT INTO Training (GroupName, TrainingName) VALUES ('Safety', 'Forklift')"));
}

void TestMainfrm::cleanup()
{
    // The window is destroyed before the dmMaster object it works with, and both before the
    // environment.
    m_window.reset();
    delete dmMaster.data();
    m_env.reset();
    system::Messages::setTestMode(false);
}

void TestMainfrm::addUser(const QString &name, const Rights &rights)
{
    auto db = m_env->openDatabase();
    // Minimum cost keeps hashing quick; start sets the same cost on the window's user store.
    security::PasswordHasher hasher(security::PasswordHasher::Cost::Minimum);
    data::SqlCommand::exec(*db, QStringLiteral("INSERT INTO Ucs_users (USERCS_NAME, PASSWORD_HASH, IS_ADMIN, IS_BUILTIN) "
                                               "VALUES (?, ?, 0, 0)"),
                           {name, hasher.hash(QStringLiteral("secret"))});
    // The new row's USER_ID ties the rights rows below to this user.
    const QVariant id = data::SqlCommand::scalar(*db, QStringLiteral("SELECT USER_ID FROM Ucs_users WHERE USERCS_NAME = ?"), {name});
    for (const auto &[component, state] : rights)
        data::SqlCommand::exec(*db, QStringLiteral("INSERT INTO Ucs_rights (USER_ID, APP_KEY, COMPONENT, RIGHT_STATE) "
                                                   "VALUES (?, 'Kodal Users', ?, ?)"),
                               {id, component, state});
}

// Returns nullptr when login, FormCreate or the wait for the count fails, so callers check the
// pointer first.
std::unique_ptr<TMainfrm> TestMainfrm::start(const QString &user, bool samples, bool counted)
{
    {
        // Written in its own block so the store is closed before the window is built; samples
        // false checks the user's own database, true the samples one.
        auto settings = system::SettingsStore::open();
        settings->setValue(QStringLiteral("TMainfrm/mnuMyDatabase.Checked"), !samples);
        settings->setValue(QStringLiteral("TMainfrm/mnuSamples.Checked"), samples);
    }
    auto w = std::make_unique<TMainfrm>();
    w->usersCS()->setPasswordCost(security::PasswordHasher::Cost::Minimum);
    // Answers the login prompt with the given name; gadwil's password is its own name and every
    // other user's is "secret", as addUser stores it.
    w->usersCS()->onLogin = [user](QString &name, QString &password, bool &ok) {
        name = user;
        password = user == QLatin1String("gadwil") ? QStringLiteral("gadwil") : QStringLiteral("secret");
        ok = true;
    };
    if (!w->usersCS()->login(w.get()) || !w->FormCreate())
        return nullptr;
    w->RestoreState();
    w->show();
    // EmployeeCount stays -1 until the list has been painted and counted; qWaitFor gives up after
    // its default timeout of five seconds.
    if (counted && !QTest::qWaitFor([] { return EmployeeCount >= 0; }))
        return nullptr;
    // Menu states are set after the count, since some of them depend on whether there are
    // employees.
    w->SetMenuItemStates();
    return w;
}

QString TestMainfrm::panel(int i) const
{
    return m_window->statusBar()->findChild<QLabel *>(QStringLiteral("stbPanel%1").arg(i))->text();
}

void TestMainfrm::statusBar_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("panel0");
    QTest::addColumn<QString>("panel1");
    // With no filter the window stays as start left it: all five employees, and panel 0 reads
    // Filter is OFF.
    QTest::newRow("off") << "" << " Filter is OFF" << "5 Total Employee records";
    // Two of the five fixture employees are in sales.
    QTest::newRow("on") << "Department = 'sales'" << " Filter is ON" << "2 filtered record(s) of 5 total record count.";
    // A filter that matches no one still counts as ON, with zero filtered records.
    QTest::newRow("nobody") << "LastName = 'Nobody'" << " Filter is ON" << "0 filtered record(s) of 5 total record count.";
}

void TestMainfrm::statusBar()
{
    QFETCH(QString, filter);
    m_window = start();
    QVERIFY(m_window);
    // After filtering, the test calls RecountEmployees and SetFormFunctions itself before reading
    // the panels and the clear-filter button.
    if (!filter.isEmpty()) {
        dmMaster->qEmployee->setFilter(filter);
        dmMaster->qEmployee->setFiltered(true);
        m_window->RecountEmployees();
        m_window->SetFormFunctions();
    }
    QTEST(panel(0), "panel0");
    QTEST(panel(1), "panel1");
    QCOMPARE(panel(2), QStringLiteral("Browse"));
    QCOMPARE(enabled("tbClearFilter"), !filter.isEmpty());
    // Clearing resets both panels in every row, including "off", where no filter was set.
    m_window->tbClearFilterClick();
    QCOMPARE(panel(0), QStringLiteral(" Filter is OFF"));
    QCOMPARE(panel(1), QStringLiteral("5 Total Employee records"));
}

void TestMainfrm::employeesAreCountedAfterTheListIsPainted()
{
    // With counted false, start returns right after show instead of waiting for the count.
    m_window = start(QStringLiteral("gadwil"), false, false);
    QVERIFY(m_window);
    // Shown with its first rows, not yet counted: the grid is usable and the count panel waits.
    QCOMPARE(EmployeeCount, -1);
    QVERIFY(m_window->employeeGrid()->isEnabled());
    QVERIFY(panel(1).isEmpty());
    // QTRY_COMPARE keeps processing events until the count panel fills or the default timeout
    // passes.
    QTRY_COMPARE(panel(1), QStringLiteral("5 Total Employee records"));
    QCOMPARE(EmployeeCount, 5);
}

void TestMainfrm::sortByHeading()
{
    m_window = start();
    // Reads the current record's last name; after each sort the expected name is that of the first
    // row in the new order.
    auto first = [] { return dmMaster->qEmployee->fieldByName(u"LastName")->asString(); };
    QCOMPARE(first(), QStringLiteral("Abbot"));
    emit m_window->employeeGrid()->headingClicked(QStringLiteral("SSN"));
    // Item 3 of the query's SQL lines holds its ORDER BY clause.
    QCOMPARE(dmMaster->qEmployee->sql().value(3), QStringLiteral("ORDER BY SSN ASC"));
    QCOMPARE(first(), QStringLiteral("Cole"));
    emit m_window->employeeGrid()->headingClicked(QStringLiteral("SSN"));
    QCOMPARE(dmMaster->qEmployee->sql().value(3), QStringLiteral("ORDER BY SSN DESC"));
    QCOMPARE(first(), QStringLiteral("O'Neil"));
    emit m_window->employeeGrid()->headingClicked(QStringLiteral("HireDate"));
    QCOMPARE(dmMaster->qEmployee->sql().value(3), QStringLiteral("ORDER BY HireDate ASC"));
}

void TestMainfrm::navigationStates_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<bool>("forward");
    QTest::newRow("first") << 1 << false << true;
    QTest::newRow("middle") << 3 << true << true;
    QTest::newRow("last") << 5 << true << false;
}

void TestMainfrm::navigationStates()
{
    QFETCH(int, row);
    m_window = start();
    // Record numbers here run from 1 to 5.
    dmMaster->qEmployee->setRecNo(row);
    // Called again so the buttons reflect the new position.
    m_window->SetFormFunctions();
    QTEST(enabled("tbFirstBtn"), "backward");
    QTEST(enabled("tbPriorBtn"), "backward");
    QTEST(enabled("tbNextBtn"), "forward");
    QTEST(enabled("tbLastBtn"), "forward");
    // The buttons move the list.
    m_window->action(QStringLiteral("tbLastBtn"))->trigger();
    QCOMPARE(dmMaster->qEmployee->recNo(), 5);
    QVERIFY(!enabled("tbNextBtn"));
    m_window->action(QStringLiteral("tbPriorBtn"))->trigger();
    QCOMPARE(dmMaster->qEmployee->recNo(), 4);
}

void TestMainfrm::bandOrderAndLayoutKeptBetweenRuns()
{
    {
        // Written before the first start so the window opens with this band order.
        system::IniFile ini(m_env->path(QStringLiteral("MyKodal.Ini")));
        ini.writeString(QStringLiteral("TCoolBar"), QStringLiteral("ControlName0"), QStringLiteral("pnlCurrentEmployee"));
        ini.writeString(QStringLiteral("TCoolBar"), QStringLiteral("ControlName1"), QStringLiteral("tbMainMenu"));
        ini.writeString(QStringLiteral("TCoolBar"), QStringLiteral("ControlName2"), QStringLiteral("tbMainToolBar"));
        ini.save();
    }
    m_window = start();
    widgets::DataGrid *grid = m_window->employeeGrid();
    // Hides SSN and moves HireDate to position 1; both calls must succeed.
    QVERIFY(grid->setColumnVisible(QStringLiteral("SSN"), false));
    QVERIFY(grid->moveColumn(QStringLiteral("HireDate"), 1));
    m_window->action(QStringLiteral("mnuToolbar"))->trigger(); // hide the navigation band
    // Closing and destroying the window, then deleting dmMaster, ends the first run; the checks
    // then read the ini and start a second run.
    m_window->close();
    m_window.reset();
    delete dmMaster.data();

    const system::IniFile ini(m_env->path(QStringLiteral("MyKodal.Ini")));
    QCOMPARE(ini.readString(QStringLiteral("TCoolBar"), QStringLiteral("ControlName0")), QStringLiteral("pnlCurrentEmployee"));
    QCOMPARE(ini.readString(QStringLiteral("TCoolBar"), QStringLiteral("ControlName2")), QStringLiteral("tbMainToolBar"));
    m_window = start();
    QStringList shown;
    for (const widgets::GridColumn &c : m_window->employeeGrid()->columns()) {
        if (c.visible)
            shown << c.fieldName;
    }
    // Only visible columns are listed, so SSN's absence shows it stayed hidden and HireDate in
    // second place shows the move was kept.
    QCOMPARE(shown.mid(0, 3), (QStringList{"LastFirstName", "HireDate", "EmployeeID"}));
    QVERIFY(!m_window->action(QStringLiteral("mnuToolbar"))->isChecked());
    QVERIFY(m_window->findChild<QToolBar *>(QStringLiteral("tbMainToolBar"))->isHidden());
}

void TestMainfrm::bogusSavedValuesIgnored()
{
    {
        auto settings = system::SettingsStore::open();
        // Each saved value here is one the window must not use: a negative tree width, a flag that
        // is not a boolean and geometry that is not geometry.
        settings->setValue(QStringLiteral("TMainfrm/pnlMainMenuTree.Width"), -40);
        settings->setValue(QStringLiteral("TMainfrm/mnuToolbar.Checked"), QStringLiteral("maybe"));
        settings->setValue(QStringLiteral("TMainfrm/Geometry"), QByteArray("garbage"));
        // The QFile is closed when the block ends, before start reads the layout.
        QFile layout(m_env->path(QStringLiteral("EmployeeList.set")));
        QVERIFY(layout.open(QIODevice::WriteOnly));
        layout.write("\x01\x02 not a layout\n[Columns]\nNoSuchField=1,-5\n");
    }
    m_window = start();
    QVERIFY(m_window->action(QStringLiteral("mnuToolbar"))->isChecked());
    // Defaults win: the toolbar is shown, the window is at least 800 wide, and the grid keeps 23
    // columns with SSN second.
    QVERIFY(m_window->width() >= 800);
    QCOMPARE(m_window->employeeGrid()->columns().size(), 23);
    QCOMPARE(m_window->employeeGrid()->columns().at(1).fieldName, QStringLiteral("SSN"));
}

void TestMainfrm::unknownBandNamesKeepTheOthersInOrder()
{
    {
        system::IniFile ini(m_env->path(QStringLiteral("MyKodal.Ini")));
        // Position 0 names no band and position 2 is left unset.
        ini.writeString(QStringLiteral("TCoolBar"), QStringLiteral("ControlName0"), QStringLiteral("NoSuchBand"));
        ini.writeString(QStringLiteral("TCoolBar"), QStringLiteral("ControlName1"), QStringLiteral("tbMainToolBar"));
        ini.save();
    }
    m_window = start();
    // Closing writes the band order back to the ini.
    m_window->close();
    const system::IniFile ini(m_env->path(QStringLiteral("MyKodal.Ini")));
    QStringList order;
    for (int i = 0; i < 3; ++i)
        order << ini.readString(QStringLiteral("TCoolBar"), QStringLiteral("ControlName%1").arg(i));
    // An unknown name is passed over; a missing key stands for the band at that place (the current
    // employee panel at 2); a band nobody named comes after the named ones.
    QCOMPARE(order, (QStringList{"tbMainToolBar", "pnlCurrentEmployee", "tbMainMenu"}));
}

void TestMainfrm::menuStates_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<Rights>("rights");
    QTest::addColumn<bool>("samples");
    QTest::addColumn<bool>("noEmployees");
    QTest::addColumn<QStringList>("disabled");
    QTest::addColumn<QStringList>("enabledItems");
    QTest::addColumn<QStringList>("hiddenNodes");

    // The items the administrator row expects enabled.
    const QStringList everything = {"mnuEvents", "mnuReports", "mnuFilterData", "mnuExport", "mnuBenefitsEligibility",
                                    "mnuPropertyAssignments", "mnuChangePassword", "mnuImport", "smnuTraining",
                                    "popCompensation", "popTraining", "smnuUsersAdministration"};
    // gadwil with no rights rows has nothing disabled and no hidden node.
    QTest::newRow("administrator") << "gadwil" << Rights{} << false << false << QStringList{} << everything
                                   << QStringList{};
    // On the samples database, user administration, password change, import, empty tables and
    // delete are off and two of their nodes hidden, while new record and company setup stay on.
    QTest::newRow("samples database") << "gadwil" << Rights{} << true << false
                                      << QStringList{"mnuChangePassword", "mnuImport", "mnuEmptyTables",
                                                     "smnuUsersAdministration", "mnuDelete"}
                                      << QStringList{"mnuNewRecord", "smnuCompanySetup"}
                                      << QStringList{"smnuUsersAdministration", "mnuChangePassword"};
    // With the Employee table emptied, the items that work on employees are off, but leave
    // settings and leave reset stay on.
    QTest::newRow("no employees") << "gadwil" << Rights{} << false << true
                                  << QStringList{"mnuEvents", "mnuReports", "mnuFilterData", "mnuExport",
                                                 "mnuRefreshData", "mnuUpdateCalculatedFields",
                                                 "mnuBenefitsEligibility", "mnuPropertyAssignments", "popCompensation"}
                                  << QStringList{"smnuLeaveSettings", "smnuResetLeave"}
                                  << QStringList{"mnuEvents", "mnuReports", "mnuBenefitsEligibility"};
    // RIGHT_STATE 1 on mnuAssessments disables it and the listed pop-up items; smnuCompensation
    // stays enabled yet its node is hidden, as nodeShown also checks parent nodes.
    QTest::newRow("denied parent") << "clerk" << Rights{{"mnuAssessments", 1}} << false << false
                                   << QStringList{"mnuAssessments", "popAssessments", "popCompensation", "popReviews"}
                                   << QStringList{"smnuCompensation", "popContacts"}
                                   << QStringList{"mnuAssessments", "smnuCompensation"};
    // RIGHT_STATE 2 on mnuReports and mnuFile hides mnuReports' node, while popFilterData stays
    // enabled.
    QTest::newRow("invisible item") << "clerk" << Rights{{"mnuReports", 2}, {"mnuFile", 2}} << false << false
                                    << QStringList{"popDelete", "popCompensation", "popLeaveTallies"}
                                    << QStringList{"popFilterData"} << QStringList{"mnuReports"};
}

void TestMainfrm::menuStates()
{
    QFETCH(QString, user);
    QFETCH(Rights, rights);
    QFETCH(bool, samples);
    QFETCH(bool, noEmployees);
    // gadwil is used as is; any other user is added with the row's rights first.
    if (user != QLatin1String("gadwil"))
        addUser(user, rights);
    // Employees are deleted before start so the window counts zero.
    if (noEmployees) {
        auto db = m_env->openDatabase();
        data::SqlCommand::exec(*db, QStringLiteral("DELETE FROM Employee"));
    }
    m_window = start(user, samples);
    QVERIFY(m_window);
    QFETCH(QStringList, disabled);
    for (const QString &name : disabled) {
        const QAction *item = m_window->action(name);
        // Invisible counts as well as disabled here.
        QVERIFY2(!item->isEnabled() || !item->isVisible(), qPrintable(name));
    }
    QFETCH(QStringList, enabledItems);
    for (const QString &name : enabledItems)
        QVERIFY2(m_window->action(name)->isEnabled(), qPrintable(name));
    QFETCH(QStringList, hiddenNodes);
    for (const QString &name : hiddenNodes)
        QVERIFY2(!nodeShown(name.toLatin1().constData()), qPrintable(name));
    // In every row the new-record node stays shown.
    QVERIFY(nodeShown("mnuNewRecord"));
}

void TestMainfrm::deleteNeedsGridFocus()
{
    m_window = start();
    // The window is made active so setFocus can take; SetMenuItemStates is called by hand after
    // each focus change before the states are read.
    QApplication::setActiveWindow(m_window.get());
    m_window->employeeGrid()->setFocus();
    m_window->SetMenuItemStates();
    // Where the platform gives the grid no focus, the test skips rather than fails.
    if (QApplication::focusWidget() != m_window->employeeGrid())
        QSKIP("the platform gives no focus here");
    QVERIFY(enabled("mnuDelete"));
    QVERIFY(enabled("popDelete"));
    // With focus moved to the explorer tree, delete turns off again.
    m_window->findChild<QTreeWidget *>(QStringLiteral("tvExplorer"))->setFocus();
    m_window->SetMenuItemStates();
    QVERIFY(!enabled("mnuDelete"));
}

void TestMainfrm::columnChooserChoiceReachesGrid()
{
    m_window = start();
    // A heading that another column carries too must not mix the two up.
    QVERIFY(m_window->employeeGrid()->setHeading(QStringLiteral("DOB"), QStringLiteral("SSN")));
    // Set up before the action that opens the chooser; it unchecks the real SSN, moves the last
    // entry to the top, presses Move Up on the top entry and confirms.
    kodal::test::onNextModal([](QWidget *chooser) {
        auto *list = chooser->findChild<QListWidget *>(QStringLiteral("ColumnsTree"));
        list->item(0)->setCheckState(Qt::Unchecked); // SSN (the real one, listed first)
        list->setCurrentRow(list->count() - 1);
        kodal::test::click(chooser, QStringLiteral("MoveFirstBtn"));
        kodal::test::click(chooser, QStringLiteral("MoveUpBtn")); // already first: stays in range
        kodal::test::click(chooser, QStringLiteral("OKBtn"));
    });
    m_window->action(QStringLiteral("mnuColumns"))->trigger();
    const QList<widgets::GridColumn> columns = m_window->employeeGrid()->columns();
    // LastFirstName keeps position 0, and VisaExp, the entry moved to the top of the chooser,
    // becomes column 1.
    QCOMPARE(columns.at(0).fieldName, QStringLiteral("LastFirstName"));
    QCOMPARE(columns.at(1).fieldName, QStringLiteral("VisaExp"));
    // Only the real SSN is hidden; DOB, whose heading reads SSN too, stays visible.
    for (const widgets::GridColumn &c : columns) {
        if (c.fieldName == QLatin1String("SSN"))
            QVERIFY(!c.visible);
        if (c.fieldName == QLatin1String("DOB"))
            QVERIFY(c.visible);
    }
}

QTEST_MAIN(TestMainfrm)
#include "tst_mainfrm.moc"
