/*
 * Holds one session's shared state. It owns the user security from construction and the data
 * module between createDataModule() and closeDataModule(), and it keeps the remembered login in
 * memory until forgetLogin() or its own end.
 */
#include "app/ApplicationContext.h"

#include "app/MainWindow.h"
#include "company/RestrictionPanel.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/security/UserSecurity.h"
#include "platform/system/IniFile.h"
#include "platform/system/ProgramDirs.h"

namespace kodal::app {

namespace {

// The security layer's key in the rights tables: every stored right carries it.
const QString kSecurityAppKey = QStringLiteral("Kodal Users");
const QString kSettingsFileName = QStringLiteral("MyKodal.Ini");

} // namespace

ApplicationContext::ApplicationContext(QObject *parent)
    : QObject(parent), m_userSecurity(std::make_unique<security::UserSecurity>())
{
    m_userSecurity->setObjectName(QStringLiteral("UsersCS1"));
    m_userSecurity->setAppKey(kSecurityAppKey);
    // The administration's page of the user being administered: the departments whose employees they see.
    m_userSecurity->setAdditionalInfoPanelFactory([](std::function<int()> administeredUserId) -> QWidget * {
        // Each panel gets the function naming the administered user and the same app key that the
        // rights are stored with.
        return new company::RestrictionPanel(std::move(administeredUserId), kSecurityAppKey);
    });
}

ApplicationContext::~ApplicationContext()
{
    closeDataModule();
    forgetLogin();
}

employees::EmployeeDataModule *ApplicationContext::dataModule() const
{
    return m_dataModule;
}

employees::EmployeeDataModule *ApplicationContext::createDataModule()
{
    // Any earlier module is deleted first, so at most one exists at a time.
    closeDataModule();
    m_dataModule = new employees::EmployeeDataModule();
    return m_dataModule;
}

void ApplicationContext::closeDataModule()
{
    // The QPointer nulls itself once the module is deleted, so a second call, or one with no
    // module, deletes null and does nothing.
    delete m_dataModule.data();
}

system::IniFile ApplicationContext::settingsFile() const
{
    // A new IniFile on each call, over the same path in the program directory.
    return system::IniFile(system::programPath(kSettingsFileName));
}

MainWindow *ApplicationContext::mainWindow() const
{
    return m_mainWindow;
}

void ApplicationContext::setMainWindow(MainWindow *window)
{
    m_mainWindow = window;
}

void ApplicationContext::rememberLogin(const QString &userName, const QString &password)
{
    m_loginUserName = userName;
    m_loginPassword = password;
}

void ApplicationContext::forgetLogin()
{
    m_loginPassword.clear();
    m_loginUserName.clear();
}

} // namespace kodal::app
