/*
 * Carries the login session over a UserStore bound to this object's own Database: login() asks the
 * handlers in m_loginHandlers and otherwise falls back to LoginDialog, and loggedIn/loggedOut set
 * or clear the session fields that isLoggedIn, commandState and the other calls read. Permission
 * answers (isAdministrator, commandState) go back to the store on every call rather than trusting
 * flags kept from the login, except for the built-in administrator, which m_isBuiltIn answers
 * alone. Store calls run inside widgets::reportErrors or catch DatabaseError, so no database error
 * leaves a public call.
 */
#include "platform/security/UserSecurity.h"

#include "platform/data/Database.h"
#include "platform/security/ChangePasswordDialog.h"
#include "platform/security/LoginDialog.h"
#include "platform/security/UserStore.h"
#include "platform/security/UsersAdminDialog.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/ReportErrors.h"

#include <algorithm>

namespace kodal::security {

using data::DatabaseError;
using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

namespace {

// Passed to Messages::show without tr(), so it is shown untranslated.
const QString kNoRights =
    QStringLiteral("\r\nUnable to perform this operation.  You may not have sufficient rights "
                   "to this function.\r\n\r\nCheck with your administrator for authorization.");

} // namespace

// m_database is deleted through its QObject parent only after the members are gone, and m_store,
// declared after m_hasher, is destroyed before it, so the store never outlives the database or the
// hasher it refers to.
UserSecurity::UserSecurity(QObject *parent)
    : QObject(parent), m_database(new data::Database(this)), m_hasher(std::make_unique<PasswordHasher>())
{
    // Always the user's own database, whichever database the program shows.
    m_database->setObjectName(QStringLiteral("KodalUsersCS"));
    m_database->setDatabaseName(QStringLiteral("KodalUsersCS"));
    m_database->setAliasName(QStringLiteral("Kodal"));
    // Made last because it holds references to both the database and the hasher.
    m_store = std::make_unique<UserStore>(*m_database, *m_hasher);
}

UserSecurity::~UserSecurity()
{
    m_password.clear();
}

void UserSecurity::setPasswordCost(PasswordHasher::Cost cost)
{
    m_hasher->setCost(cost);
}

QString UserSecurity::builtInAdministratorName()
{
    return UserStore::builtInAdministratorName();
}

int UserSecurity::addLoginHandler(LoginHandler handler)
{
    // Pre-increment makes the first id 1, and ids only grow, so a removed handler's id is never
    // handed out again and 0 never matches.
    m_loginHandlers.append({++m_lastHandlerId, std::move(handler)});
    return m_lastHandlerId;
}

void UserSecurity::removeLoginHandler(int id)
{
    m_loginHandlers.removeIf([id](const auto &entry) { return entry.first == id; });
}

bool UserSecurity::setAdditionalInfoPanelFactory(AdditionalInfoPanelFactory factory)
{
    // A null factory always gets through and clears the hook; a non-null one is refused while
    // another is set.
    if (factory && m_panelFactory)
        return false;
    m_panelFactory = std::move(factory);
    return true;
}

bool UserSecurity::login(QWidget *parent)
{
    Q_EMIT aboutToLogIn();
    const std::optional<LoginAnswer> answer = askLoginHandlers();
    // A handler that answers decides alone: its refusal fails the login without the dialog being
    // shown.
    const bool ok = answer ? loginWithAnswer(*answer, parent) : loginWithDialog(parent);
    // Any failure clears the session, so a failed re-login also ends the login of the user who was
    // logged in before.
    if (!ok)
        loggedOut();
    // Emitted after the session is settled, so a receiver that reads isLoggedIn() sees the result.
    Q_EMIT loginFinished(isLoggedIn());
    return isLoggedIn();
}

std::optional<LoginAnswer> UserSecurity::askLoginHandlers()
{
    // A copy: a handler may add or remove handlers while it runs.
    const QList<std::pair<int, LoginHandler>> handlers = m_loginHandlers;
    for (const auto &[id, handler] : handlers) {
        // The first handler that returns an answer ends the loop; the later ones are not called.
        if (std::optional<LoginAnswer> answer = handler())
            return answer;
    }
    return std::nullopt;
}

bool UserSecurity::loginWithAnswer(const LoginAnswer &answer, QWidget *parent)
{
    if (!answer.ok)
        return false;
    std::optional<UserRecord> user;
    // reportErrors returns false when the store call failed; the login then fails without the
    // invalid-name message.
    if (!widgets::reportErrors(parent,
                               [&] { user = m_store->authenticate(answer.userName, answer.password); }))
        return false;
    if (!user) {
        // An unknown name and a wrong password get the same message.
        Messages::show(tr("Invalid user name or password."), MessageType::Error, MessageButton::Ok, parent);
        return false;
    }
    loggedIn(*user, answer.password);
    return true;
}

bool UserSecurity::loginWithDialog(QWidget *parent)
{
    // The failure counter and retry delay live on this object rather than on the dialog, so they
    // outlast each dialog.
    LoginDialog dialog(*m_store, m_loginFailures, m_retryDelay, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    loggedIn(dialog.user(), dialog.password());
    return true;
}

void UserSecurity::loggedIn(const UserRecord &user, const QString &password)
{
    m_userId = user.id;
    m_userName = user.name;
    m_isBuiltIn = user.isBuiltIn;
    m_password = password;
}

void UserSecurity::loggedOut()
{
    m_userId = 0;
    m_userName.clear();
    m_isBuiltIn = false;
    m_password.clear();
}

bool UserSecurity::isAdministrator() const
{
    if (!isLoggedIn())
        return false;
    if (m_isBuiltIn)
        return true;
    // Read each time: another administrator may have changed the flag since the login.
    bool administrator = false;
    // No parent for the message; after a failure administrator stays false, so an unreadable table
    // denies rather than grants, as does a user deleted since the login.
    widgets::reportErrors(nullptr, [&] {
        const std::optional<UserRecord> user = m_store->user(m_userId);
        administrator = user && user->isAdministrator();
    });
    return administrator;
}

std::optional<QString> UserSecurity::additionalInfo(QString *error) const
{
    // An empty string, not nullopt: there is nothing to read for nobody or for the built-in
    // administrator.
    if (!isLoggedIn() || m_isBuiltIn)
        return QString();
    try {
        return m_store->additionalInfo(m_userId, m_appKey);
    } catch (const DatabaseError &e) {
        if (error)
            *error = e.message();
        return std::nullopt;
    }
}

bool UserSecurity::changePassword(QWidget *parent)
{
    if (!isLoggedIn())
        return false;
    ChangePasswordDialog dialog(*m_store, m_userId, m_oldPasswordFailures, m_retryDelay, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Only an accepted dialog replaces the kept password.
    m_password = dialog.newPassword();
    return true;
}

void UserSecurity::showUsersAdministration(QWidget *parent)
{
    if (!isAdministrator()) {
        Messages::show(kNoRights, MessageType::Information, MessageButton::Ok, parent);
        return;
    }
    std::unique_ptr<UsersAdminDialog> dialog;
    // Built inside reportErrors, so any failure while making the dialog is reported and nothing is
    // shown.
    if (!widgets::reportErrors(parent, [&] {
            dialog = std::make_unique<UsersAdminDialog>(*m_store, m_appKey, m_commands, m_userId, parent);
        }))
        return;
    // Set before the factory runs and before exec, so administeredUserId names the dialog's user
    // during both; the QPointer also empties if the dialog goes away early.
    m_adminDialog = dialog.get();
    // A copy, so the factory keeps existing even if it clears the hook while it runs.
    if (const AdditionalInfoPanelFactory factory = m_panelFactory) {
        // The lambda asks this object at each call, so once the dialog has closed it returns 0.
        if (QWidget *panel = factory([this] { return administeredUserId(); }))
            dialog->setAdditionalInfoPanel(panel);
    }
    dialog->exec();
    m_adminDialog.clear();
}

int UserSecurity::administeredUserId() const
{
    return m_adminDialog ? m_adminDialog->administeredUserId() : 0;
}

void UserSecurity::registerCommands(const QList<CommandInfo> &commands)
{
    for (const CommandInfo &command : commands) {
        auto same = [&command](const CommandInfo &c) { return c.componentName == command.componentName; };
        const auto it = std::find_if(m_commands.begin(), m_commands.end(), same);
        // A known name is replaced in place and keeps its position: with A, B registered,
        // registering B', C gives A, B', C.
        if (it != m_commands.end())
            *it = command;
        else
            m_commands.append(command);
    }
}

CommandState UserSecurity::commandState(const QString &componentName) const
{
    // Checked first, so an unregistered component is NotRegistered even while nobody is logged in.
    const bool registered =
        std::any_of(m_commands.cbegin(), m_commands.cend(),
                    [&componentName](const CommandInfo &c) { return c.componentName == componentName; });
    if (!registered)
        return CommandState::NotRegistered;
    if (!isLoggedIn())
        return CommandState::Disabled;
    if (m_isBuiltIn)
        return CommandState::EnabledVisible;
    // Asked for every menu item each time the menus are set, so a failure is not told here: the command is
    // simply not offered until the tables can be read again.
    try {
        const std::optional<UserRecord> user = m_store->user(m_userId);
        // A user deleted since the login may use nothing.
        if (!user)
            return CommandState::Disabled;
        if (user->isAdministrator())
            return CommandState::EnabledVisible;
        // Without a stored row the command is enabled and visible.
        return m_store->right(m_userId, m_appKey, componentName).value_or(CommandState::EnabledVisible);
    } catch (const DatabaseError &) {
        return CommandState::Disabled;
    }
}

} // namespace kodal::security
