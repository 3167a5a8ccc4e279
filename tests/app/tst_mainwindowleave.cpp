// The main window's leave commands: Leave Settings and Reset Leave History open over the main window, and
// the employee editor's Adjust button opens Leave Settings over the editor, which then holds the balances
// stored there.
#include "MainWindowHarness.h"
#include "ModalDriver.h"

#include "app/MainWindow.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/PageControl.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

using namespace kodal;
using kodal::test::ModalDriver;
using kodal::test::TestEnvironment;

class TestMainWindowLeave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void commandsOpenTheirWindows_data();
    void commandsOpenTheirWindows();
    void adjustOpensLeaveSettingsOverTheEditor();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

void TestMainWindowLeave::init()
{
    m_env = std::make_unique<TestEnvironment>();
    ui::Messages::setTestMode(true);
    ModalDriver::clearLog();
    kodal::test::fillMainWindowData(*m_env);
}

void TestMainWindowLeave::cleanup()
{
    m_env.reset();
    ui::Messages::setTestMode(false);
}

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
    ModalDriver::next([&](QDialog *dialog) {
        seenCaption = dialog->windowTitle();
        owner = dialog->parentWidget();
        dialog->reject();
    });

    main->action(command)->trigger();

    QCOMPARE(ModalDriver::log(), QStringList{window});
    QCOMPARE(seenCaption, caption);
    QCOMPARE(owner, main.get());
}

void TestMainWindowLeave::adjustOpensLeaveSettingsOverTheEditor()
{
    auto main = kodal::test::startMainWindow();
    QVERIFY(main);
    employees::EmployeeDataModule *dm = main->context().dataModule();
    const QString ssn = dm->qEmployee->fieldByName(u"SSN")->asString();
    bool overTheEditor = false;
    double shownAfter = -1;
    ModalDriver::next([&](QDialog *editor) {
        auto *pages = editor->findChild<widgets::PageControl *>(QStringLiteral("nbkLeaveTallies"));
        pages->setCurrentPage(editor->findChild<QWidget *>(QStringLiteral("tsBalances")));
        ModalDriver::next([&](QDialog *settings) {
            overTheEditor = settings->parentWidget() == editor && settings->isModal();
            ModalDriver::type(settings, "OvcDbNumericField1", QStringLiteral("40"));
            ModalDriver::click(settings, "ApplyBtn");
            ModalDriver::click(settings, "CloseBtn");
        });
        ModalDriver::click(editor, "LeaveAdjustBtn");
        // Back in the editor: the balance table it shows holds what was stored.
        shownAfter = dm->tTallies->fieldByName(u"BeginVacation")->value().toDouble();
        editor->reject();
    });

    main->action(QStringLiteral("mnuLeaveTallies"))->trigger();

    QCOMPARE(ModalDriver::log(),
             (QStringList{QStringLiteral("frmEvents"), QStringLiteral("frmAdjustLeave")}));
    QVERIFY(overTheEditor);
    QCOMPARE(shownAfter, 40.0);
    QCOMPARE(data::SqlCommand::scalar(
                 *dm->Database1, QStringLiteral("SELECT BeginVacation FROM Tallies WHERE SSN = ?"), {ssn})
                 .toDouble(),
             40.0);
}

QTEST_MAIN(TestMainWindowLeave)
#include "tst_mainwindowleave.moc"
