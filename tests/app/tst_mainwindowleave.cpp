// The main window's leave commands: Leave Settings and Reset Leave History open over the main window, and
// the employee editor's Adjust button opens Leave Settings over the editor, which then holds the balances
// stored there.
#include "MainWindowHarness.h"
#include "ModalDriver.h"
#include "ProgressOnScreen.h"

#include "app/MainWindow.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/PageControl.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTest>

using namespace kodal;
using kodal::test::ModalDriver;
using kodal::test::TestEnvironment;

// Every test starts its own main window, so tests that change the database first can do so before
// the window loads it.
class TestMainWindowLeave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void commandsOpenTheirWindows_data();
    void commandsOpenTheirWindows();
    void adjustOpensLeaveSettingsOverTheEditor();
    void refusedRecalculationKeepsEverything();
    void yearEndResetOnTheScreen();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

void TestMainWindowLeave::init()
{
    m_env = std::make_unique<TestEnvironment>();
    ui::Messages::setTestMode(true);
    ModalDriver::clearLog();
    // This data is shared by every test; each test adds its own rows before it starts the window.
    kodal::test::fillMainWindowData(*m_env);
}

void TestMainWindowLeave::cleanup()
{
    m_env.reset();
    ui::Messages::setTestMode(false);
}

// Each row lists the command, the object name of the dialog it must open, and that dialog's window
// title.
void TestMainWindowLeave::commandsOpenTheirWindows_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::newRow("leave settings") << "smnuLeaveSettings"
                                    << "frmAdjustLeave"
                                    << "Leave Settings";
    QTest::newRow("reset leave") << "smnuResetLeave"
                                 << "frmResetLeave"
                                 << "Reset Leave History";
}

void TestMainWindowLeave::commandsOpenTheirWindows()
{
    QFETCH(QString, command);
    QFETCH(QString, window);
    QFETCH(QString, caption);
    auto main = kodal::test::startMainWindow();
    QVERIFY(main);
    QString seenCaption;
    QWidget *owner = nullptr;
    // The title and the parent are read inside the handler, while the dialog still exists.
    ModalDriver::next([&](QDialog *dialog) {
        seenCaption = dialog->windowTitle();
        owner = dialog->parentWidget();
        dialog->reject();
    });

    main->action(command)->trigger();

    QCOMPARE(ModalDriver::log(), QStringList{window});
    QCOMPARE(seenCaption, caption);
    // The dialog's parent must be the main window itself, not another window.
    QCOMPARE(owner, main.get());
}

void TestMainWindowLeave::adjustOpensLeaveSettingsOverTheEditor()
{
    auto main = kodal::test::startMainWindow();
    QVERIFY(main);
    employees::EmployeeDataModule *dm = main->context().dataModule();
    // This employee's SSN is read before the editor opens, so the stored balance can later be
    // checked on that employee's row.
    const QString ssn = dm->qEmployee->fieldByName(u"SSN")->asString();
    bool overTheEditor = false;
    double shownAfter = -1;
    // The handlers nest: the inner one must be registered before LeaveAdjustBtn is clicked,
    // because that click opens Leave Settings modally from inside the editor's handler.
    ModalDriver::next([&](QDialog *editor) {
        auto *pages = editor->findChild<widgets::PageControl *>(QStringLiteral("nbkLeaveTallies"));
        pages->setCurrentPage(editor->findChild<QWidget *>(QStringLiteral("tsBalances")));
        ModalDriver::next([&](QDialog *settings) {
            // The dialog must be owned by the editor, not the main window, and must be modal.
            overTheEditor = settings->parentWidget() == editor && settings->isModal();
            ModalDriver::type(settings, "OvcDbNumericField1", QStringLiteral("40"));
            // Apply stores the typed 40; Close then ends the inner dialog and returns control to
            // the editor's handler.
            ModalDriver::click(settings, "ApplyBtn");
            ModalDriver::click(settings, "CloseBtn");
        });
        ModalDriver::click(editor, "LeaveAdjustBtn");
        // Back in the editor: the balance table it shows holds what was stored.
        shownAfter = dm->tTallies->fieldByName(u"BeginVacation")->value().toDouble();
        editor->reject();
    });

    main->action(QStringLiteral("mnuLeaveTallies"))->trigger();

    // The log lists the dialogs in the order they opened: the editor, then the settings over it.
    QCOMPARE(ModalDriver::log(),
             (QStringList{QStringLiteral("frmEvents"), QStringLiteral("frmAdjustLeave")}));
    QVERIFY(overTheEditor);
    QCOMPARE(shownAfter, 40.0);
    // The 40 must also be in the database for the employee read at the start.
    QCOMPARE(data::SqlCommand::scalar(
                 *dm->Database1, QStringLiteral("SELECT BeginVacation FROM Tallies WHERE SSN = ?"), {ssn})
                 .toDouble(),
             40.0);
}

// New rules whose recalculation the database refuses for one employee (a locked row): closed with Yes, the
// window shows the error and stays, and neither the rules nor anyone's balances changed.
void TestMainWindowLeave::refusedRecalculationKeepsEverything()
{
    // The worked numbers: every employee has 80 hours earned and current, but Ann has used 16,
    // leaving 80 - 16 = 64 current.
    const QString ann = QStringLiteral("100-00-0001");
    {
        auto db = m_env->openDatabase();
        data::SqlCommand::exec(*db, QStringLiteral("UPDATE Employee SET EmployeeType = 'Full Time Regular', "
                                                   "PayType = 'Salaried'"));
        data::SqlCommand::exec(*db, QStringLiteral("UPDATE LeaveRules SET FTEligibleTypes = 'Salaried', "
                                                   "FTSalaried = 1, FTHourly = 0, EarnVacation = 80"));
        data::SqlCommand::exec(*db,
                               QStringLiteral("INSERT INTO LeaveDetails (SSN, LeaveType, Amount) "
                                              "VALUES (?, 'Vacation', 16)"),
                               {ann});
        data::SqlCommand::exec(*db, QStringLiteral("INSERT INTO Tallies (SSN, EarnVacation, UseVacation, "
                                                   "CurVacation) SELECT SSN, 80, 0, 80 FROM Employee"));
        data::SqlCommand::exec(*db,
                               QStringLiteral("UPDATE Tallies SET UseVacation = 16, CurVacation = 64 "
                                              "WHERE SSN = ?"),
                               {ann});
        // Any update of the Tallies row for 100-00-0003 aborts with "database is locked", so a
        // recalculation that reaches that row fails.
        data::SqlCommand::exec(*db, QStringLiteral("CREATE TRIGGER locked BEFORE UPDATE ON Tallies WHEN "
                                                   "NEW.SSN = '100-00-0003' BEGIN "
                                                   "SELECT RAISE(ABORT, 'database is locked'); END"));
    }
    // The window starts only after the setup block has closed its own connection to the database.
    auto main = kodal::test::startMainWindow();
    QVERIFY(main);
    data::Database &db = *main->context().dataModule()->Database1;
    // Rows are ordered by SSN, so the lists taken before and after can be compared in full.
    const auto tallies = [&db] {
        return data::SqlCommand::rows(db, QStringLiteral("SELECT * FROM Tallies ORDER BY SSN"));
    };
    const QList<QVariantHash> before = tallies();
    bool openAfterYes = false;
    QStringList told;
    ModalDriver::next([&](QDialog *settings) {
        auto *pages = settings->findChild<widgets::PageControl *>(QStringLiteral("nbkAdjustLeave"));
        // The second tab is chosen by clicking its tab bar, as a user would, before the vacation
        // field is typed into.
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
        // The typed 88 replaces the stored 80 earned, so saving would start a recalculation.
        ModalDriver::type(settings, "EarnVacation", QStringLiteral("88"));
        // Yes to saving, OK to the note; the window's close box.
        ui::Messages::queueAnswers({ui::MessageButton::Yes, ui::MessageButton::Ok});
        // The answers are queued before close, which asks whether to save and is then answered
        // Yes, with Ok to the note.
        settings->close();
        // Read right after the refused save: the window must still be open.
        openAfterYes = settings->isVisible();
        // The messages shown so far must include the database's error text.
        for (const auto &shown : ui::Messages::shown())
            told.append(shown.text);
        // Then closed without saving.
        ui::Messages::queueAnswers({ui::MessageButton::No});
        // The second close answers No and saves nothing, so the dialog closes and the trigger can
        // return.
        settings->close();
    });

    main->action(QStringLiteral("smnuLeaveSettings"))->trigger();

    QVERIFY(openAfterYes);
    QVERIFY2(!told.filter(QStringLiteral("database is locked")).isEmpty(), qPrintable(told.join('|')));
    // The rule is still 80, not 88, so the refused recalculation also kept the rules from being
    // saved.
    QCOMPARE(data::SqlCommand::scalar(db, QStringLiteral("SELECT EarnVacation FROM LeaveRules")).toDouble(),
             80.0);
    // The whole table is compared, so no employee's balances may differ, not only the locked
    // row's.
    QCOMPARE(tallies(), before);
}

// The year-end reset walks every employee while it keeps the thread: it stands in its progress window, on
// the screen from the start.
void TestMainWindowLeave::yearEndResetOnTheScreen()
{
    {
        auto db = m_env->openDatabase();
        // Each employee's row starts with 10 current sick hours, a maximum of 40 and 80 earned.
        data::SqlCommand::exec(*db, QStringLiteral("INSERT INTO Tallies (SSN, CurSick, MaxSick, EarnSick) "
                                                   "SELECT SSN, 10, 40, 80 FROM Employee"));
    }
    auto main = kodal::test::startMainWindow();
    QVERIFY(main);
    // The recorder is created before the trigger, so it sees the progress window from the start of
    // the reset.
    kodal::test::ProgressOnScreen screen;
    ModalDriver::next([&](QDialog *reset) {
        auto *available = reset->findChild<QListWidget *>(QStringLiteral("List1"));
        const QList<QListWidgetItem *> sick = available->findItems(QStringLiteral("Sick"), Qt::MatchExactly);
        // The list must contain exactly one Sick entry, or the click below could select the wrong
        // item.
        QCOMPARE(sick.size(), 1);
        QTest::mouseClick(available->viewport(), Qt::LeftButton, {},
                          available->visualItemRect(sick.first()).center());
        // The click on the item selects it, and RightBtn then moves it to the chosen side for the
        // reset.
        ModalDriver::click(reset, "RightBtn");
        // OK to the question, then to the note of success.
        ui::Messages::queueAnswers({ui::MessageButton::Ok, ui::MessageButton::Ok});
        // Both answers are queued before ResetBtn is clicked, because the question and the note
        // come up during that click.
        ModalDriver::click(reset, "ResetBtn");
        reset->reject();
    });

    main->action(QStringLiteral("smnuResetLeave"))->trigger();

    QCOMPARE(screen.jobs().size(), 1);
    QCOMPARE(screen.jobs().first().caption, QStringLiteral("Reset Leave History"));
    // The progress window must be on the screen when the job starts, not only after it.
    QVERIFY(screen.jobs().first().drawnAtStart);
    // The worked numbers: the 10 current hours become the carry-over, and the new current value is
    // 10 + 80 earned = 90. The count must be 5, one row for each seeded employee, so every
    // employee was reset.
    QCOMPARE(
        data::SqlCommand::scalar(*main->context().dataModule()->Database1,
                                 QStringLiteral("SELECT COUNT(*) FROM Tallies WHERE SickCarryOver = 10 AND "
                                                "CurSick = 90"))
            .toInt(),
        5);
}

QTEST_MAIN(TestMainWindowLeave)
#include "tst_mainwindowleave.moc"
