// Accelerators are unique within each menu of the main window and within each window the program opens,
// and every menu item has one: a table over the menus and the windows, each window opened the way a user
// opens it and looked at as it shows.
#include "Accelerators.h"
#include "MainWindowHarness.h"

#include "platform/ui/Messages.h"

#include <QAction>
#include <QAbstractButton>
#include <QPointer>
#include <QTabBar>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QMenuBar>

using namespace kodal;
using kodal::test::TestEnvironment;

class TestAccelerators : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void mainMenus();
    void mainWindow();
    void windows_data();
    void windows();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<app::MainWindow> m_window;
};

void TestAccelerators::init()
{
    m_env = std::make_unique<TestEnvironment>();
    ui::Messages::setTestMode(true);
    test::fillMainWindowData(*m_env);
    {
        auto db = m_env->openDatabase();
        data::SqlCommand::exec(*db, QStringLiteral("INSERT INTO ApplicantsPerInfo (SSN, ApplyDate, LastName, "
                                                   "FirstName) VALUES ('777-00-1234', '2024-04-01', 'Hale', "
                                                   "'Ira')"));
    }
    m_window = test::startMainWindow();
    QVERIFY(m_window);
}

void TestAccelerators::cleanup()
{
    m_window.reset();
    m_env.reset();
    ui::Messages::setTestMode(false);
}

void TestAccelerators::mainMenus()
{
    QStringList faults;
    const QList<QAction *> menus = m_window->menuBar()->actions();
    QVERIFY(menus.size() >= 5);
    for (QAction *menu : menus) {
        if (menu->menu())
            faults += test::menuFaults(menu->menu());
    }
    // The pop-up menu of the list.
    for (QMenu *popup : m_window->findChildren<QMenu *>()) {
        if (!popup->menuAction()->associatedObjects().isEmpty() || popup->title().isEmpty())
            faults += test::menuFaults(popup);
    }
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void TestAccelerators::mainWindow()
{
    const QStringList faults = test::windowFaults(m_window.get());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void TestAccelerators::windows_data()
{
    QTest::addColumn<QString>("command");
    // In each window that opens, the button pressed to open the next one ("tab:n" first clicks the n-th
    // tab of the window's tab bar); the last window opened is the one looked at.
    QTest::addColumn<QStringList>("path");
    for (const char *command :
         {"mnuNewRecord", "mnuBenefitsEligibility", "smnuCompensation", "smnuReporting", "smnuReviews",
          "smnuINS_Status", "smnuOrganization", "smnuContacts", "smnuPersonalInfo", "smnuEducation",
          "smnuLicenses", "smnuTraining", "mnuLeaveTallies", "mnuPropertyAssignments", "mnuApplicants",
          "mnuReports", "mnuChangePassword", "smnuCompanySetup", "smnuLeaveSettings", "smnuResetLeave",
          "smnuListsMaintenance", "smnuUsersAdministration", "mnuColumns", "mnuFilterData", "mnuExport",
          "mnuEmptyTables", "mnuAbout"})
        QTest::newRow(command) << QString::fromLatin1(command) << QStringList{};
    const QString setup = QStringLiteral("smnuCompanySetup");
    const QStringList pages = {QString(), QStringLiteral("tab:1"), QStringLiteral("tab:2"), QStringLiteral("tab:3")};
    const char *const kinds[] = {"plan", "location", "property", "training"};
    for (int page = 0; page < 4; ++page) {
        for (const char *button : {"AddBtn", "PropertiesBtn"}) {
            QStringList path;
            if (page > 0)
                path << pages.at(page);
            path << QLatin1String(button);
            QTest::addRow("set-up %s %s", kinds[page], button) << setup << path;
        }
    }
    QTest::newRow("applicant wizard") << "mnuApplicants" << QStringList{QStringLiteral("AddBtn")};
    QTest::newRow("applicant editor") << "mnuApplicants" << QStringList{QStringLiteral("PropertiesBtn")};
}

void TestAccelerators::windows()
{
    QFETCH(QString, command);
    QFETCH(QStringList, path);
    QAction *action = m_window->action(command);
    QVERIFY(action);
    QVERIFY2(action->isEnabled(), qPrintable(command));
    // Each window is taken up once it shows: the path's button is pressed in it, or, at the end of the
    // path, it is looked at; then every window opened is closed again as the user closes it.
    QList<QPointer<QWidget>> chain;
    QStringList faults;
    QString fault;
    bool closing = false;
    QTimer look;
    look.setInterval(20);
    QElapsedTimer waited;
    waited.start();
    connect(&look, &QTimer::timeout, this, [&] {
        QWidget *window = QApplication::activeModalWidget();
        if (closing) {
            if (window && chain.contains(window))
                window->close();
            else if (!window)
                look.stop();
            return;
        }
        if (!window || !window->isVisible() || chain.contains(window)) {
            if (waited.elapsed() > 20000) {
                fault = QStringLiteral("no window came up after ") + QString::number(chain.size());
                closing = true;
            }
            return;
        }
        chain.append(window);
        if (chain.size() > path.size()) {
            faults = test::windowFaults(window);
            closing = true;
            window->close();
            return;
        }
        for (QString step = path.at(chain.size() - 1); step.startsWith(QLatin1String("tab:"));) {
            auto *bar = window->findChild<QTabBar *>();
            const int tab = step.mid(4).toInt();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
            path.removeAt(chain.size() - 1);
            step = path.at(chain.size() - 1);
        }
        auto *button = window->findChild<QAbstractButton *>(path.at(chain.size() - 1));
        if (!button || !button->isEnabled()) {
            fault = window->objectName() + QStringLiteral(": cannot press ") + path.at(chain.size() - 1);
            closing = true;
            window->close();
            return;
        }
        waited.restart();
        QTimer::singleShot(0, button, &QAbstractButton::click);
    });
    look.start();
    action->trigger();
    look.stop();
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY2(chain.size() == path.size() + 1, qPrintable(command + QStringLiteral(" opened no window")));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

QTEST_MAIN(TestAccelerators)
#include "tst_accelerators.moc"
