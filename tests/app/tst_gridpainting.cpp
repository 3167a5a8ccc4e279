// Every grid of every window paints each row it holds that fits its viewport, and highlights its current
// row: as the window opens on the samples, on each page a tab leads to, after the arrow keys and the wheel,
// and while a message box is up.
#include "GridPainting.h"
#include "MainWindowHarness.h"
#include "ModalDriver.h"

#include "app/MainWindow.h"
#include "app/Startup.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTest>

using namespace kodal;
using kodal::test::ModalDriver;
using kodal::test::TestEnvironment;

// Each test row gets a new environment and main window from init, and cleanup drops both, so no
// row sees another row's data, windows or ModalDriver log.
class TestGridPainting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void everyGridPaintsItsRows_data();
    void everyGridPaintsItsRows();

private:
    // Declared before m_window. cleanup resets the window first, so the window is gone before the
    // environment it was started on.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<app::MainWindow> m_window;
};

void TestGridPainting::initTestCase()
{
    // Runs once, before the first init, so every row's window can reach the sample data.
    app::registerSampleData();
}

void TestGridPainting::init()
{
    m_env = std::make_unique<TestEnvironment>();
    // cleanup switches this off again, so the test mode covers only the time a row runs.
    ui::Messages::setTestMode(true);
    // Starts each row with an empty ModalDriver log.
    ModalDriver::clearLog();
    // Filled before the window starts, so the window opens on these rows.
    kodal::test::fillMainWindowData(*m_env);
    m_window = kodal::test::startMainWindow(QStringLiteral("gadwil"), true);
    QVERIFY(m_window);
    // The keyboard clicks below go to the focus widget, so the window has to be active first.
    QVERIFY(kodal::test::activateWindow(m_window.get()));
}

void TestGridPainting::cleanup()
{
    m_window.reset();
    m_env.reset();
    ui::Messages::setTestMode(false);
}

void TestGridPainting::everyGridPaintsItsRows_data()
{
    QTest::addColumn<int>("employee");      // the employee chosen in the list first (from 0, by Down)
    QTest::addColumn<QString>("command");   // of the main window; none: the main window itself
    QTest::addColumn<QByteArray>("choice"); // a button clicked in the window the command opened
    QTest::addColumn<QByteArray>("button"); // then opens a window from it, which is the one looked at
    QTest::addColumn<bool>("everyPage");    // every page of the window, tab by tab
    QTest::addColumn<QStringList>("grids"); // grids with rows the window must have shown

    // An empty QByteArray: the test checks these columns with isEmpty(), so this value means
    // nothing is clicked.
    const QByteArray none;
    // With no command, the main window is inspected directly and no dialog is expected.
    QTest::newRow("employee list") << 0 << QString() << none << none << false
                                   << QStringList{"grdEmployeeList"};
    QTest::newRow("compensation") << 0 << "smnuCompensation" << none << none << false
                                  << QStringList{"grdCompensation1"};
    QTest::newRow("leave tallies") << 0 << "mnuLeaveTallies" << none << none << false
                                   << QStringList{"grdLeaveDetails"};
    QTest::newRow("property") << 0 << "mnuPropertyAssignments" << none << none << false
                              << QStringList{"grdProperty"};
    QTest::newRow("employee editor, every page")
        << 0 << "smnuPersonalInfo" << none << none << true
        << QStringList{"grdCompensation1", "grdCompensation2", "grdIncentives",    "tsDBGrid8",  "tsDBGrid1",
                       "grdContacts",      "grdLeaveDetails",  "grdLeaveBalances", "grdProperty"};
    // With employee 2, the list is clicked on row 0 and Down is pressed twice, so the editor opens
    // on row 2.
    QTest::newRow("employee editor, an employee with reviews and education")
        << 2 << "smnuPersonalInfo" << none << none << true
        << QStringList{"grdReviews1", "grdReviews2", "grdEducation", "grdLicenses", "grdTraining"};
    QTest::newRow("employee editor, an employee with reporting")
        << 3 << "smnuReporting" << none << none << true << QStringList{"grdReporting1", "grdReporting2"};
    QTest::newRow("company setup") << 0 << "smnuCompanySetup" << none << none << true
                                   << QStringList{"grdBenefits", "grdLocations", "grdProperty",
                                                  "grdTraining"};
    QTest::newRow("lists maintenance")
        << 0 << "smnuListsMaintenance" << none << none << true << QStringList{"grdLists"};
    QTest::newRow("applicants tracker")
        << 0 << "mnuApplicants" << none << none << true << QStringList{"grdApplicants"};
    // The tracker opens, its PropertiesBtn is clicked, and the grids are read in the window that
    // click opens, not in the tracker.
    QTest::newRow("applicant editor")
        << 0 << "mnuApplicants" << none << QByteArray("PropertiesBtn") << true
        << QStringList{"grdExperience", "grdEducation", "tsDBGrid1", "grdReferences", "grdInterviews"};
    QTest::newRow("filter") << 0 << "mnuFilterData" << none << none << true << QStringList{"grdFilterList"};
    QTest::newRow("benefits eligibility")
        << 0 << "mnuBenefitsEligibility" << none << none << true << QStringList{"grdEligibleList"};
    // rbShowCobra is clicked in the eligibility window before AssignBtn, so the window AssignBtn
    // opens is the one with the COBRA payments grid.
    QTest::newRow("benefit elections, COBRA payments")
        << 0 << "mnuBenefitsEligibility" << QByteArray("rbShowCobra") << QByteArray("AssignBtn") << true
        << QStringList{"grdCobraPayments"};
}

void TestGridPainting::everyGridPaintsItsRows()
{
    QFETCH(int, employee);
    QFETCH(QString, command);
    QFETCH(QByteArray, choice);
    QFETCH(QByteArray, button);
    QFETCH(bool, everyPage);
    QFETCH(QStringList, grids);
    // With employee 0 the list is left as the window opened it: nothing is clicked and no key is
    // pressed.
    if (employee > 0) {
        widgets::DataGrid *list = m_window->employeeGrid();
        // Clicks the centre of row 0's last cell. This gives the list focus and starts from row 0,
        // so that, for example, employee 3 means Down to rows 1, 2, 3.
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {},
            list->visualRect(list->model()->index(0, list->model()->columnCount() - 1)).center());
        // The Down presses go to whatever has focus, so the list must be that widget.
        QCOMPARE(QApplication::focusWidget(), list);
        for (int i = 0; i < employee; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), employee);
    }
    QStringList faults;
    QStringList seen;
    // The main window was already checked as active in init, so a row with no command starts as
    // opened. Any other row stays false until a dialog becomes active. If none does, the check
    // after the command fails.
    bool opened = command.isEmpty();
    // Waits for the dialog to become active, collects its grid faults, adds the names of grids
    // that showed rows to seen, and then closes the dialog.
    const auto inspect = [&](QDialog *window) {
        opened = QTest::qWaitForWindowActive(window);
        faults = kodal::test::windowGridFaults(window, everyPage, seen);
        window->reject();
    };
    if (command.isEmpty()) {
        faults = kodal::test::windowGridFaults(m_window.get(), everyPage, seen);
    } else {
        // Registered before the command is triggered, so the dialog the command opens is handed to
        // this handler.
        ModalDriver::next([&](QDialog *window) {
            if (button.isEmpty()) {
                inspect(window);
                return;
            }
            opened = QTest::qWaitForWindowActive(window);
            if (!choice.isEmpty())
                ModalDriver::click(window, choice.constData());
            // Registered before the button is clicked, so the second window goes to inspect rather
            // than to this handler.
            ModalDriver::next(inspect);
            ModalDriver::click(window, button.constData());
            // The first window is closed only after the window opened from it has been inspected.
            window->reject();
        });
        m_window->action(command)->trigger();
    }
    QVERIFY(opened);
    // A grid missing from seen was never shown with rows on any page looked at, even if no
    // painting fault was found.
    for (const QString &grid : std::as_const(grids))
        QVERIFY2(seen.contains(grid), qPrintable(grid + QStringLiteral(" not shown with rows")));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestGridPainting)
#include "tst_gridpainting.moc"
