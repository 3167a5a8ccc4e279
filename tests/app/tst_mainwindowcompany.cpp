// The main window's commands on the company's reference data: each opens its window, and the commands that
// depend on that data follow it once the window closes.
#include "MainWindowHarness.h"
#include "ModalDriver.h"

#include "employees/data/EmployeeDataModule.h"
#include "platform/data/SqlCommand.h"
#include "platform/ui/Messages.h"

#include <QAction>

using namespace kodal;
using kodal::test::ModalDriver;
using kodal::test::TestEnvironment;
using kodal::ui::Messages;

// Each test gets a fresh environment and main window from init, so no test sees the data or the
// window state of another.
class TestMainWindowCompany : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void commandOpensItsWindow_data();
    void commandOpensItsWindow();
    void menusFollowThePlans();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<app::MainWindow> m_window;
};

void TestMainWindowCompany::init()
{
    m_env = std::make_unique<TestEnvironment>();
    // Test mode is on before the window starts, so message boxes shown while it runs do not block
    // the test.
    Messages::setTestMode(true);
    ModalDriver::clearLog();
    // The data is written before the window starts, so the window opens on it.
    test::fillMainWindowData(*m_env);
    m_window = test::startMainWindow();
    QVERIFY(m_window);
}

void TestMainWindowCompany::cleanup()
{
    // The window is destroyed first, while the environment it was started on still exists.
    m_window.reset();
    m_env.reset();
    Messages::setTestMode(false);
}

void TestMainWindowCompany::commandOpensItsWindow_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window");
    QTest::newRow("company setup") << "smnuCompanySetup"
                                   << "frmCompanySetup";
    QTest::newRow("lists maintenance") << "smnuListsMaintenance"
                                       << "frmLists";
}

void TestMainWindowCompany::commandOpensItsWindow()
{
    QFETCH(QString, command);
    QFETCH(QString, window);
    // The handler is registered before the trigger; rejecting the dialog closes it, so the trigger
    // call returns and the log can be read.
    ModalDriver::next([](QDialog *dialog) { dialog->reject(); });
    m_window->action(command)->trigger();
    // The log holds the object names of the dialogs opened, so exactly one dialog, the expected
    // one, must have opened.
    QCOMPARE(ModalDriver::log(), QStringList{window});
}

void TestMainWindowCompany::menusFollowThePlans()
{
    QAction *eligibility = m_window->action(QStringLiteral("mnuBenefitsEligibility"));
    // The command starts enabled while plans exist, so the check after the dialog closes shows a
    // change made by closing it.
    QVERIFY(eligibility->isEnabled());
    employees::EmployeeDataModule *dm = m_window->context().dataModule();
    ModalDriver::next([dm](QDialog *dialog) {
        // The last plan goes while the window is open.
        data::SqlCommand::exec(*dm->Database1, QStringLiteral("DELETE FROM Benefits"));
        // The table is refreshed so that it no longer holds the deleted rows when the dialog
        // closes.
        dm->tBenefits->refresh();
        dialog->reject();
    });
    m_window->action(QStringLiteral("smnuCompanySetup"))->trigger();
    // The dialog has closed and no plans remain, so the command must now be disabled.
    QVERIFY(!eligibility->isEnabled());
}

QTEST_MAIN(TestMainWindowCompany)
#include "tst_mainwindowcompany.moc"
