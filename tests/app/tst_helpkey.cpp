// F1 in every window that has help opens that window's page, as its Help command does: each window opened
// the way a user opens it, F1 pressed where the keyboard is, and the page the help window then shows read.
#include "MainWindowHarness.h"
#include "WindowSteps.h"

#include "platform/ui/HelpWindow.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QFileInfo>
#include <QHelpEngine>
#include <QTextBrowser>

using namespace kodal;
using kodal::test::TestEnvironment;

// Each row starts from a new environment and main window. The database also holds one applicant,
// entered before the window opens.
class TestHelpKey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void f1OpensTheWindowsPage_data();
    void f1OpensTheWindowsPage();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<app::MainWindow> m_window;
};

namespace {

// A default-constructed Pressed has an empty book and page and focusKept false. pressF1 returns it
// unchanged when the window never becomes active or F1 shows no help, so the test's comparisons
// fail.
struct Pressed
{
    QString book; // the help file's name, without its folder
    // The file name of the URL the browser shows, for example "locations.html".
    QString page;
    bool focusKept = false; // the window's keyboard focus is where it was before F1
};

// Presses F1 where the keyboard is in `window` and reads what the help window then shows.
Pressed pressF1(QWidget *window)
{
    Pressed pressed;
    // The help window is one shared instance. Closing it and emptying its browser first means a
    // page left open by an earlier press cannot be read as this press's result.
    ui::HelpWindow *help = ui::HelpWindow::instance();
    if (help->isVisible())
        help->close();
    help->browser()->clearHistory();
    help->browser()->setSource(QUrl());
    // The window that opened this one may still take the activation back: asked again, as a user clicks
    // again.
    const auto active = [window] { return QApplication::activeWindow() == window; };
    // At most five tries, each waiting up to 500 ms, so about 2.5 s at most before giving up.
    for (int tries = 0; tries < 5 && !active(); ++tries) {
        test::activateWindow(window);
        if (QTest::qWaitFor(active, 500))
            break;
    }
    // If the window never became active, F1 would reach another window, so nothing is pressed.
    if (!active())
        return pressed;
    QWidget *before = QApplication::focusWidget();
    // F1 goes to the focus widget, as a user's key does. If nothing has focus, it goes to the
    // window itself.
    QTest::keyClick(before ? before : window, Qt::Key_F1);
    // If the help window did not appear, the empty result makes the comparisons fail.
    if (!help->isVisible())
        return pressed;
    const QUrl shown = help->browser()->source();
    // The shown URL's host is passed to the engine as the help namespace. Only the file name of
    // the file it maps to is kept, so the folder the help files are in does not matter.
    pressed.book = QFileInfo(help->engine()->documentationFileName(shown.host())).fileName();
    pressed.page = shown.fileName();
    // A window that closed on F1 has no focus left to compare, so it counts as kept. Otherwise the
    // focus widget must be the one F1 was pressed in.
    pressed.focusKept = !window->isVisible() || window->focusWidget() == before;
    // Closed again so the next press or row starts with the help window hidden.
    help->close();
    return pressed;
}

} // namespace

void TestHelpKey::init()
{
    m_env = std::make_unique<TestEnvironment>();
    ui::Messages::setTestMode(true);
    test::fillMainWindowData(*m_env);
    {
        // The handle lives only inside the braces, so it is released before the main window is
        // started.
        auto db = m_env->openDatabase();
        // Gives the applicants tracker one applicant in ApplicantsPerInfo.
        data::SqlCommand::exec(*db, QStringLiteral("INSERT INTO ApplicantsPerInfo (SSN, ApplyDate, LastName, "
                                                   "FirstName) VALUES ('777-00-1234', '2024-04-01', 'Hale', "
                                                   "'Ira')"));
    }
    m_window = test::startMainWindow();
    QVERIFY(m_window);
}

void TestHelpKey::cleanup()
{
    m_window.reset();
    m_env.reset();
    ui::Messages::setTestMode(false);
}

void TestHelpKey::f1OpensTheWindowsPage_data()
{
    QTest::addColumn<QString>("command");  // empty: the main window itself
    QTest::addColumn<QStringList>("path"); // as in walkToWindow
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("page");
    const QString kodal = QStringLiteral("Kodal.Hlp");
    const QString reportsBook = QStringLiteral("Reports.Hlp");
    // Adds one row. The page comes as Latin-1 text and is turned into a QString here.
    const auto row = [](const char *name, const QString &command, const QStringList &path,
                        const QString &book, const char *page) {
        QTest::newRow(name) << command << path << book << QString::fromLatin1(page);
    };
    // An empty command and path: F1 is pressed in the main window itself.
    row("main window", {}, {}, kodal, "main-window.html");
    row("new employee wizard", "mnuNewRecord", {}, kodal, "new-employee-wizard.html");
    row("editor, Assessments", "smnuCompensation", {}, kodal, "employee-assessments.html");
    row("editor, EEOC Data", "smnuINS_Status", {}, kodal, "employee-eeoc.html");
    row("editor, Employee Data", "smnuContacts", {}, kodal, "employee-data.html");
    row("editor, Knowledge Base", "smnuEducation", {}, kodal, "employee-knowledge.html");
    row("editor, Leave Tallies", "mnuLeaveTallies", {}, kodal, "employee-leave.html");
    row("editor, Property Assignments", "mnuPropertyAssignments", {}, kodal, "employee-property.html");
    row("benefits eligibility", "mnuBenefitsEligibility", {}, kodal, "benefits.html");
    row("applicants tracker", "mnuApplicants", {}, kodal, "applicants.html");
    row("applicant wizard", "mnuApplicants", {"AddBtn"}, kodal, "applicants.html");
    row("applicant editor", "mnuApplicants", {"PropertiesBtn"}, kodal, "applicants.html");
    const QString setup = QStringLiteral("smnuCompanySetup");
    row("set-up, plans", setup, {}, kodal, "benefit-plans.html");
    row("set-up, locations", setup, {"tab:1"}, kodal, "locations.html");
    row("set-up, property", setup, {"tab:2"}, kodal, "company-property.html");
    row("set-up, training", setup, {"tab:3"}, kodal, "training-types.html");
    row("new plan wizard", setup, {"AddBtn"}, kodal, "benefit-plans.html");
    row("plan editor", setup, {"PropertiesBtn"}, kodal, "benefit-plans.html");
    row("new location wizard", setup, {"tab:1", "AddBtn"}, kodal, "locations.html");
    row("new property wizard", setup, {"tab:2", "AddBtn"}, kodal, "company-property.html");
    row("property editor", setup, {"tab:2", "PropertiesBtn"}, kodal, "company-property.html");
    row("new training wizard", setup, {"tab:3", "AddBtn"}, kodal, "training-types.html");
    row("training editor", setup, {"tab:3", "PropertiesBtn"}, kodal, "training-types.html");
    row("leave settings", "smnuLeaveSettings", {}, kodal, "leave-settings.html");
    row("reset leave", "smnuResetLeave", {}, kodal, "reset-leave.html");
    row("lists maintenance", "smnuListsMaintenance", {}, kodal, "lists-maintenance.html");
    row("filter", "mnuFilterData", {}, kodal, "filter.html");
    row("export", "mnuExport", {}, kodal, "export.html");
    row("report explorer", "mnuReports", {}, kodal, "reports.html");
    // The report designer's page is in a different book from the explorer that opens it.
    row("report designer", "mnuReports", {"spbNewReport"}, reportsBook, "designer.html");
    row("print preview", "mnuReports",
        {"pick:trvFolders:Kodal Reports", "pick:Employee Roster", "spbPrintPreview"}, reportsBook,
        "preview-and-export.html");
}

void TestHelpKey::f1OpensTheWindowsPage()
{
    QFETCH(QString, command);
    QFETCH(QStringList, path);
    QFETCH(QString, book);
    QFETCH(QString, page);
    Pressed pressed;
    // The main window needs no walk: it was started in init.
    if (command.isEmpty()) {
        pressed = pressF1(m_window.get());
    } else {
        QAction *action = m_window->action(command);
        // A missing action ends the row here, before walkToWindow is given it.
        QVERIFY(action);
        const QString fault =
            test::walkToWindow(*action, path, [&](QWidget *window) { pressed = pressF1(window); });
        // A non-empty fault says why the window was not reached, and it becomes the failure
        // message.
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    QCOMPARE(pressed.book, book);
    QCOMPARE(pressed.page, page);
    // F1 leaves the keyboard focus of the window where the user was, as Help does.
    QVERIFY(pressed.focusKept);
}

QTEST_MAIN(TestHelpKey)
#include "tst_helpkey.moc"
