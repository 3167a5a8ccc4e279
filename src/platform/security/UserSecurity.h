#pragma once

#include "platform/security/CommandInfo.h"
#include "platform/security/PasswordAttempts.h"
#include "platform/security/PasswordHasher.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QWidget;

namespace kodal::data {
class Database;
}

namespace kodal::security {

class UserStore;
class UsersAdminDialog;
struct UserRecord;

// A login handler's answer: log in with this name and password, or (ok false) refuse the login.
struct LoginAnswer
{
    QString userName;
    QString password;
    bool ok = true;

    static LoginAnswer refusal() { return {{}, {}, false}; }
};

// The user-security component: logs the user in, changes passwords, administers users and their rights per
// registered command, and answers what the logged-in user may do with a command.
//
// It keeps its tables in the user's own database (alias "Kodal", through its own database component
// "KodalUsersCS"), whichever database the program shows, and takes them only while a call runs. A new
// database gets the built-in administrator "gadwil" with the password "gadwil"; that user can be neither
// renamed nor deleted and is always an administrator. Passwords are stored only as argon2id hashes; the
// logged-in user's clear password stays in memory for the program's silent re-login.
//
// Events. What only tells (a login starts, a login ended) is a signal, so any number of parts of the
// program can follow it. What must answer keeps a list: the login handlers are asked in the order they
// were added and the first that answers decides, so the program's silent re-login and, say, a test's own
// login live side by side and none takes another's place. The additional-information page is a single
// hook, since the administration has one page for one panel of the program's: a second factory is refused
// while one is set, rather than taking the page from the first.
//
// The calls tell database failures themselves, through the message routine (commandState and additionalInfo
// answer silently, see there); no database error leaves them.
class UserSecurity : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserSecurity)

public:
    // Asked before the login dialog: an answer logs in (or refuses) without it; nothing leaves the login to
    // the next handler, and at the end to the dialog.
    using LoginHandler = std::function<std::optional<LoginAnswer>()>;
    // Makes the program's page for the user administration; administeredUserId tells, while the dialog is
    // open, which user the page is about.
    using AdditionalInfoPanelFactory = std::function<QWidget *(std::function<int()> administeredUserId)>;

    // Throws std::runtime_error when the crypto library cannot start.
    explicit UserSecurity(QObject *parent = nullptr);
    ~UserSecurity() override;

    // The application whose rights and additional information this component reads and writes.
    QString appKey() const { return m_appKey; }
    void setAppKey(const QString &key) { m_appKey = key; }

    // The hashing cost of new passwords (the program keeps Interactive).
    void setPasswordCost(PasswordHasher::Cost cost);
    // How much longer each failed attempt in the login dialog waits than the one before (0: no wait).
    void setLoginRetryDelay(std::chrono::milliseconds step) { m_retryDelay = step; }

    // Adds a handler behind those added before; returns its id for removeLoginHandler (never 0). A handler
    // may add or remove handlers while it runs; that counts from the next login.
    int addLoginHandler(LoginHandler handler);
    // Removes the handler with that id; an unknown id (0 among them) is ignored.
    void removeLoginHandler(int id);

    // The factory of the administration's "Additional information" page. The widget it makes is shown on
    // that page (taken from any parent it had) and deleted with the dialog; without a factory, or when it
    // makes none, the page is left out. The widget is hidden while the administered user changes and shown
    // again afterwards, so a page that loads when shown and saves when hidden always works on the user
    // administeredUserId names. Returns false, and keeps the factory it has, when one is set already;
    // nullptr clears it.
    bool setAdditionalInfoPanelFactory(AdditionalInfoPanelFactory factory);

    // Signals aboutToLogIn, asks the login handlers or else shows the login dialog, then signals
    // loginFinished; returns whether a user is logged in. A refused login leaves nobody logged in.
    bool login(QWidget *parent = nullptr);
    bool isLoggedIn() const { return m_userId != 0; }
    QString currentUserName() const { return m_userName; }
    int currentUserId() const { return m_userId; }
    // The password of the last successful login or password change (kept for the silent re-login).
    QString currentPassword() const { return m_password; }
    static QString builtInAdministratorName();
    // Whether the logged-in user is the built-in administrator or has the administrator flag.
    bool isAdministrator() const;
    // The logged-in user's additional information for appKey(); empty for the built-in administrator and
    // for a user without one. Nothing when it cannot be read (a table held by another user, a database
    // error): the caller decides what to show, since an unread record restriction must hide rather than
    // reveal; *error, when given, then says why.
    std::optional<QString> additionalInfo(QString *error = nullptr) const;

    // The change-password dialog for the logged-in user; true when the password was changed. Wrong old
    // passwords are counted for the session, as failed logins are: see passwordAttemptsUsedUp().
    bool changePassword(QWidget *parent = nullptr);
    // Whether Change Password met as many wrong old passwords in a row as a login allows; the program then
    // ends, as after a refused login.
    bool passwordAttemptsUsedUp() const
    {
        return m_oldPasswordFailures.count >= PasswordAttempts::maxAttempts;
    }
    // The user-administration dialog; for administrators only (others get the rights message).
    void showUsersAdministration(QWidget *parent = nullptr);
    // The user selected in the open administration dialog; 0 while none is open.
    int administeredUserId() const;

    // The commands whose rights are administered, in the order the rights list shows them; a second
    // registration of a component name replaces the first.
    void registerCommands(const QList<CommandInfo> &commands);
    QList<CommandInfo> registeredCommands() const { return m_commands; }
    // The logged-in user's right to a registered command: from the rights tables, EnabledVisible without an
    // explicit right and for administrators; Disabled while nobody is logged in and, without a message,
    // while the tables cannot be read; NotRegistered for a component that was never registered.
    CommandState commandState(const QString &componentName) const;

Q_SIGNALS:
    // Before every login, before any handler is asked or the dialog shown.
    void aboutToLogIn();
    // After every login, also a refused one.
    void loginFinished(bool loggedIn);

private:
    std::optional<LoginAnswer> askLoginHandlers();
    bool loginWithAnswer(const LoginAnswer &answer, QWidget *parent);
    bool loginWithDialog(QWidget *parent);
    void loggedIn(const UserRecord &user, const QString &password);
    void loggedOut();

    QString m_appKey = QStringLiteral("Kodal Users");
    std::chrono::milliseconds m_retryDelay{1000};
    PasswordFailures m_loginFailures;
    PasswordFailures m_oldPasswordFailures;
    QList<CommandInfo> m_commands;
    QList<std::pair<int, LoginHandler>> m_loginHandlers;
    int m_lastHandlerId = 0;
    AdditionalInfoPanelFactory m_panelFactory;
    data::Database *m_database = nullptr;
    std::unique_ptr<PasswordHasher> m_hasher;
    std::unique_ptr<UserStore> m_store;
    int m_userId = 0;
    QString m_userName;
    bool m_isBuiltIn = false;
    QString m_password;
    QPointer<UsersAdminDialog> m_adminDialog;
};

} // namespace kodal::security
