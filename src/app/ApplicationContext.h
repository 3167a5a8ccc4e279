#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QWidget;

namespace kodal::employees {
class EmployeeDataModule;
}
namespace kodal::forms {
class MainCommands;
}
namespace kodal::security {
class UserSecurity;
}
namespace kodal::system {
class IniFile;
}

namespace kodal::app {

class MainWindow;

// What the windows of one session share: the data module, the user security, the settings file, the
// commands of the main window, the open windows others must reach, and the session's state. Startup makes
// one and hands it to the main window, which hands it to the windows it opens.
class ApplicationContext : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApplicationContext)

public:
    // Throws std::runtime_error when the crypto library of the user security cannot start.
    explicit ApplicationContext(QObject *parent = nullptr);
    ~ApplicationContext() override;

    // The data module, once createDataModule() made it; null before and after closeDataModule(). The
    // context owns it.
    employees::EmployeeDataModule *dataModule() const;
    // Creates the data module over the program's database; throws data::DatabaseError when it cannot open.
    employees::EmployeeDataModule *createDataModule();
    // Closes the data module and with it its database connection (the context's end does so too).
    void closeDataModule();

    // The user security the user logs in through (component UsersCS1).
    security::UserSecurity &userSecurity() const { return *m_userSecurity; }

    // The user's settings file, MyKodal.Ini in the program directory.
    system::IniFile settingsFile() const;

    // The main window's commands while it exists.
    forms::MainCommands *commands() const { return m_commands; }
    void setCommands(forms::MainCommands *commands) { m_commands = commands; }
    MainWindow *mainWindow() const;
    void setMainWindow(MainWindow *window);

    // Employees the user may see in the list (-1: not counted yet), and those the filter lets through.
    int employeeCount() const { return m_employeeCount; }
    int filteredCount() const { return m_filteredCount; }
    void setCounts(int employees, int filtered)
    {
        m_employeeCount = employees;
        m_filteredCount = filtered;
    }
    // An applicant is being hired through the new-employee wizard.
    bool hireInProgress() const { return m_hireInProgress; }
    void setHireInProgress(bool on) { m_hireInProgress = on; }
    // From the main window's creation until its first activation.
    bool isLoading() const { return m_loading; }
    void setLoading(bool on) { m_loading = on; }
    // The employee editor's sub-page to open on; null: its first.
    QWidget *eventsSubPage() const { return m_eventsSubPage; }
    void setEventsSubPage(QWidget *page) { m_eventsSubPage = page; }

    // The last successful login, for the security layer's silent re-login: held here only, in memory.
    void rememberLogin(const QString &userName, const QString &password);
    void forgetLogin();
    QString loginUserName() const { return m_loginUserName; }
    QString loginPassword() const { return m_loginPassword; }

private:
    std::unique_ptr<security::UserSecurity> m_userSecurity;
    QPointer<employees::EmployeeDataModule> m_dataModule;
    forms::MainCommands *m_commands = nullptr;
    QPointer<MainWindow> m_mainWindow;
    int m_employeeCount = 0;
    int m_filteredCount = 0;
    bool m_hireInProgress = false;
    bool m_loading = false;
    QPointer<QWidget> m_eventsSubPage;
    QString m_loginUserName;
    QString m_loginPassword;
};

} // namespace kodal::app
