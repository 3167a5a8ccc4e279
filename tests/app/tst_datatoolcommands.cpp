// The main window's data-tool commands: the filter reaches the list and its counts, emptying tables is for
// the built-in administrator only and reloads the list after a table was emptied.
#include "MainWindowHarness.h"
#include "ModalDriver.h"

#include "app/MainWindow.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/data/SqlCommand.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

using kodal::app::MainWindow;
using kodal::data::SqlCommand;
using kodal::test::ModalDriver;
using kodal::test::TestEnvironment;
using kodal::ui::MessageButton;
using kodal::ui::Messages;

class TestDataToolCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void filterReachesTheList();
    void emptyTablesNeedsTheBuiltInAdministrator();
    void emptiedEmployeesReloadTheList();

private:
    // Status bar labels are named stbPanel0, stbPanel1 and so on; panel 0 shows the filter state
    // and panel 1 the record counts.
    QString panel(int i) const
    {
        return m_window->statusBar()->findChild<QLabel *>(QStringLiteral("stbPanel%1").arg(i))->text();
    }
    int count(const QString &table) const
    {
        // Counts straight from Database1, bypassing the window's own queries, so the tests see
        // what is stored.
        return SqlCommand::scalar(*m_window->context().dataModule()->Database1,
                                  QStringLiteral("SELECT COUNT(*) FROM ") + table)
            .toInt();
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<MainWindow> m_window;
};

void TestDataToolCommands::init()
{
    m_env = std::make_unique<TestEnvironment>();
    // In test mode, messages are recorded in shown() and answered from queueAnswers instead of
    // waiting for a user.
    Messages::setTestMode(true);
    Messages::clearShown();
    ModalDriver::clearLog();
    // Fills the database the window opens on; the assertions below expect five employees.
    kodal::test::fillMainWindowData(*m_env);
}

void TestDataToolCommands::cleanup()
{
    // The window goes before the environment it was started in.
    m_window.reset();
    m_env.reset();
    Messages::setTestMode(false);
}

void TestDataToolCommands::filterReachesTheList()
{
    m_window = kodal::test::startMainWindow();
    QVERIFY(m_window);
    QString atApply;    // the status bar as Apply returns
    QString afterApply; // the status bar once counted, while the window is still open
    // The handler gets the next modal dialog the window opens and runs while that dialog is open,
    // so the status bar can be read both before and after the count arrives.
    ModalDriver::next([this, &atApply, &afterApply](QDialog *d) {
        QTest::mouseClick(d->findChild<QWidget *>(QStringLiteral("RootGroup"))
                              ->findChild<QPushButton *>(QStringLiteral("AddConditionBtn")),
                          Qt::LeftButton);
        auto *row = d->findChild<QWidget *>(QStringLiteral("ConditionRow"));
        row->findChild<QComboBox *>(QStringLiteral("FieldCombo"))
            ->setCurrentText(QStringLiteral("Department"));
        // The condition is Department with the value sales, typed key by key as a user would.
        QTest::keyClicks(row->findChild<QLineEdit *>(QStringLiteral("ValueEdit")), QStringLiteral("sales"));
        QTest::mouseClick(d->findChild<QToolButton *>(QStringLiteral("tbSetFilter")), Qt::LeftButton);
        QTest::mouseClick(d->findChild<QToolButton *>(QStringLiteral("tbApply")), Qt::LeftButton);
        // Read the instant Apply returns, before the count can have come back.
        atApply = panel(1);
        // Waits, for up to 10 s, until filteredCount is no longer negative, that is, until the
        // count has been stored.
        QTest::qWaitFor([this] { return m_window->context().filteredCount() >= 0; }, 10000);
        afterApply = panel(1);
        // Closing the dialog lets the trigger call below return.
        QTest::mouseClick(d->findChild<QToolButton *>(QStringLiteral("tbClose")), Qt::LeftButton);
    });
    // The handler runs inside this call, so atApply and afterApply are set when it returns.
    m_window->action(QStringLiteral("mnuFilterData"))->trigger();
    // Counted off the window's thread: Apply returns at once, and the count follows while the window answers.
    QCOMPARE(atApply, QStringLiteral("counting\u2026"));
    // QVERIFY2 prints the actual text when the prefix does not match.
    QVERIFY2(afterApply.startsWith(QStringLiteral("2 filtered record(s) of 5")), qPrintable(afterApply));

    // Exactly one modal window, frmFilter, was opened.
    QCOMPARE(ModalDriver::log(), QStringList{QStringLiteral("frmFilter")});
    // The filter left two of the five employees.
    QCOMPARE(m_window->context().filteredCount(), 2);
    QCOMPARE(panel(0), QStringLiteral(" Filter is ON"));
    QVERIFY2(panel(1).startsWith(QStringLiteral("2 filtered record(s) of 5")), qPrintable(panel(1)));
}

void TestDataToolCommands::emptyTablesNeedsTheBuiltInAdministrator()
{
    // clerk is given an empty rights list.
    kodal::test::addMainWindowUser(*m_env, QStringLiteral("clerk"), {});
    m_window = kodal::test::startMainWindow(QStringLiteral("clerk"));
    QVERIFY(m_window);
    Messages::clearShown();
    bool shown = false;
    // refuseAny sets shown if any dialog is opened.
    ModalDriver::refuseAny(shown);
    m_window->action(QStringLiteral("mnuEmptyTables"))->trigger();
    // Instead of the dialog, one message about missing rights is shown.
    QVERIFY(!shown);
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY(Messages::shown().constFirst().text.contains(QStringLiteral("sufficient rights")));
    // All five employees are still stored.
    QCOMPARE(count(QStringLiteral("Employee")), 5);
}

void TestDataToolCommands::emptiedEmployeesReloadTheList()
{
    m_window = kodal::test::startMainWindow();
    QVERIFY(m_window);
    // Emptied so that the calculated-fields pass has to add the first row of Locations.
    SqlCommand::exec(*m_window->context().dataModule()->Database1, QStringLiteral("DELETE FROM Locations"));
    // An active filter set beforehand must be dropped once the table is emptied.
    m_window->context().dataModule()->qEmployee->setFilter(QStringLiteral("Department = 'Sales'"));
    m_window->context().dataModule()->qEmployee->setFiltered(true);
    Messages::clearShown();
    ModalDriver::next([](QDialog *d) {
        auto *list = d->findChild<QComboBox *>(QStringLiteral("TableList"));
        // Chooses the Employee table by the text shown in the list.
        list->setCurrentIndex(list->findText(QStringLiteral("Employee.db - master")));
        // One Ok for each of the two messages the empty action shows.
        Messages::queueAnswers({MessageButton::Ok, MessageButton::Ok});
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("EmptyBtn")), Qt::LeftButton);
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("CloseBtn")), Qt::LeftButton);
    });
    m_window->action(QStringLiteral("mnuEmptyTables"))->trigger();

    QCOMPARE(ModalDriver::log(), QStringList{QStringLiteral("frmEmptyTables")});
    QCOMPARE(count(QStringLiteral("Employee")), 0);
    // Emptying dropped the filter, and the window reloaded its list, which now has no records.
    QVERIFY(!m_window->context().dataModule()->qEmployee->isFiltered());
    QCOMPARE(m_window->context().employeeCount(), 0);
    QVERIFY(m_window->context().dataModule()->qEmployee->isEmpty());
    // The calculated-fields pass ran silently: the empty Locations table got its first row, and no message
    // beyond the window's own two was shown.
    QCOMPARE(count(QStringLiteral("Locations")), 1);
    QCOMPARE(Messages::shown().size(), 2);
}

// init and cleanup wrap every test slot, so each test gets a fresh environment and window.
QTEST_MAIN(TestDataToolCommands)
#include "tst_datatoolcommands.moc"
