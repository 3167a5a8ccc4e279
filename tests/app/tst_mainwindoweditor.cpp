// The main window's employee commands open the employee editor on the page each names, with the tabs the
// user's rights allow.
#include "MainWindowHarness.h"
#include "ModalDriver.h"

#include "app/MainWindow.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/PageControl.h"

#include <QAction>
#include <QDialog>
#include <QTest>

using namespace kodal;
using kodal::test::ModalDriver;
using kodal::test::TestEnvironment;
using widgets::PageControl;

// Unlike the other fixtures, init starts no window: each test starts its own, because one of them
// logs in as a different user.
class TestMainWindowEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void commandOpensEditorOnItsPage_data();
    void commandOpensEditorOnItsPage();
    void rightsHideTheEditorsTabs();

private:
    // Runs the command and reads, from the editor it opens, the main tab and the page of `pagesName`.
    QStringList openThrough(app::MainWindow &window, const QString &command, const QString &pagesName);

    std::unique_ptr<TestEnvironment> m_env;
};

void TestMainWindowEditor::init()
{
    m_env = std::make_unique<TestEnvironment>();
    ui::Messages::setTestMode(true);
    ModalDriver::clearLog();
    // Every user a test adds goes into this same environment, before that test starts its window.
    kodal::test::fillMainWindowData(*m_env);
}

void TestMainWindowEditor::cleanup()
{
    m_env.reset();
    ui::Messages::setTestMode(false);
}

// Registers a handler for the next modal dialog and then triggers the command. The handler fills
// `seen` through its reference capture before the trigger returns, with three names: the editor's
// object name, the current page of nbkMain, and the current page of the control named `pagesName`.
// The third name is an empty string when the editor has no control of that name. For the
// Compensation row, a correct editor yields {"frmEvents", "tsAssessments", "tsCompensation"}.
QStringList TestMainWindowEditor::openThrough(app::MainWindow &window, const QString &command,
                                              const QString &pagesName)
{
    QStringList seen;
    ModalDriver::next([&](QDialog *editor) {
        // The pages are read only once the editor is the active window.
        QTest::qWaitForWindowActive(editor);
        auto *main = editor->findChild<PageControl *>(QStringLiteral("nbkMain"));
        auto *pages = editor->findChild<PageControl *>(pagesName);
        seen = {editor->objectName(), main->currentPage()->objectName(),
                pages ? pages->currentPage()->objectName() : QString()};
        // Rejecting the editor ends its modal loop, so `seen` is complete when the trigger
        // returns.
        editor->reject();
    });
    window.action(command)->trigger();
    return seen;
}

// Each row lists the command, the tab the editor must show on nbkMain, the name of the page
// control inside that tab, and the page that control must show.
void TestMainWindowEditor::commandOpensEditorOnItsPage_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("pagesName");
    QTest::addColumn<QString>("page");

    QTest::newRow("Compensation") << "smnuCompensation"
                                  << "tsAssessments"
                                  << "nbkAssessments"
                                  << "tsCompensation";
    QTest::newRow("pop-up Reviews") << "popReviews"
                                    << "tsAssessments"
                                    << "nbkAssessments"
                                    << "tsReviews";
    QTest::newRow("INS and Status") << "smnuINS_Status"
                                    << "tsEEOCData"
                                    << "nbkEEOCData"
                                    << "tsINS_Status";
    QTest::newRow("Organization") << "smnuOrganization"
                                  << "tsEEOCData"
                                  << "nbkEEOCData"
                                  << "tsOrganization";
    QTest::newRow("Contacts") << "smnuContacts"
                              << "tsEmployeeData"
                              << "nbkEmployeeData"
                              << "tsEmergencyContacts";
    QTest::newRow("Personal Info") << "smnuPersonalInfo"
                                   << "tsEmployeeData"
                                   << "nbkEmployeeData"
                                   << "tsPersonalInfo";
    QTest::newRow("Licenses") << "smnuLicenses"
                              << "tsKnowledgeBase"
                              << "nbkKnowledgeBase"
                              << "tsLicenses";
    QTest::newRow("pop-up Training") << "popTraining"
                                     << "tsKnowledgeBase"
                                     << "nbkKnowledgeBase"
                                     << "tsTraining";
    QTest::newRow("Leave Tallies") << "mnuLeaveTallies"
                                   << "tsLeaveTallies"
                                   << "nbkLeaveTallies"
                                   << "tsLeave_General";
    QTest::newRow("Property") << "popPropertyAssignments"
                              << "tsProperty"
                              << "nbkProperty"
                              << "tsProperty_General";
}

void TestMainWindowEditor::commandOpensEditorOnItsPage()
{
    QFETCH(QString, command);
    QFETCH(QString, tab);
    QFETCH(QString, pagesName);
    QFETCH(QString, page);
    // The window starts for the default user of the harness data, so every command in the table is
    // expected to be allowed.
    auto window = kodal::test::startMainWindow();
    QVERIFY(window);
    // A command that is disabled for this user fails here, not later as an unexplained empty list.
    QVERIFY(window->action(command)->isEnabled());
    // Every command must open the same editor, frmEvents; only the tab and the page differ.
    QCOMPARE(openThrough(*window, command, pagesName), (QStringList{"frmEvents", tab, page}));
}

void TestMainWindowEditor::rightsHideTheEditorsTabs()
{
    // A user who may not reach EEOC Data nor Compensation.
    kodal::test::addMainWindowUser(
        *m_env, QStringLiteral("clerk"),
        {{QStringLiteral("mnuEEOCData"), 2}, {QStringLiteral("smnuCompensation"), 1}});
    auto window = kodal::test::startMainWindow(QStringLiteral("clerk"));
    QVERIFY(window);
    // Each flag starts at the opposite of its expected value, so if the handler never runs, the
    // checks below fail.
    bool eeocShown = true;
    bool compensationShown = true;
    bool reportingShown = false;
    ModalDriver::next([&](QDialog *editor) {
        // Finds the page widget by name and asks the named page control whether that page's tab is
        // visible.
        auto tabShown = [editor](const char *pagesName, const char *page) {
            auto *pages = editor->findChild<PageControl *>(QLatin1String(pagesName));
            return pages->isTabVisible(pages->indexOf(editor->findChild<QWidget *>(QLatin1String(page))));
        };
        eeocShown = tabShown("nbkMain", "tsEEOCData");
        compensationShown = tabShown("nbkAssessments", "tsCompensation");
        // tsReporting sits on the same control as tsCompensation, so this shows that only the
        // restricted tab is hidden, not the whole control.
        reportingShown = tabShown("nbkAssessments", "tsReporting");
        editor->reject();
    });
    // The editor is opened through Personal Info, a command the clerk has no rights entry for, and
    // its tabs are checked from there.
    window->action(QStringLiteral("smnuPersonalInfo"))->trigger();
    QVERIFY(!eeocShown);
    QVERIFY(!compensationShown);
    QVERIFY(reportingShown);
}

QTEST_MAIN(TestMainWindowEditor)
#include "tst_mainwindoweditor.moc"
