#include "app/ApplicationContext.h"

#include "app/MainWindow.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/security/UserSecurity.h"
#include "platform/system/IniFile.h"
#include "platform/system/ProgramDirs.h"

#include <QApplication>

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
}

ApplicationContext::~ApplicationContext()
{
    forgetLogin();
}

employees::EmployeeDataModule *ApplicationContext::dataModule() const
{
    // The data module is still the employees layer's one instance.
    return employees::dmMaster;
}

employees::EmployeeDataModule *ApplicationContext::createDataModule()
{
    // Hung on the application object, as the employee windows expect; closeDataModule() ends it earlier.
    employees::dmMaster = new employees::EmployeeDataModule(qApp);
    return employees::dmMaster;
}

void ApplicationContext::closeDataModule()
{
    delete employees::dmMaster.data();
}

system::IniFile ApplicationContext::settingsFile() const
{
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
