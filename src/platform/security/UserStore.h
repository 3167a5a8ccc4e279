#pragma once

#include "platform/data/TableLock.h"
#include "platform/security/CommandInfo.h"
#include "platform/security/PasswordHasher.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace kodal::data {
class Database;
}

namespace kodal::security {

// One row of Ucs_users, without its password hash.
struct UserRecord
{
    int id = 0;
    QString name;
    bool isAdmin = false;
    bool isBuiltIn = false;

    bool isAdministrator() const { return isAdmin || isBuiltIn; }
};

// The users, their rights per command and their additional information, kept in the security tables
// (Ucs_users, Ucs_rights, Ucs_userinfo) of a database component.
//
// The tables are taken (a shared table lock each, the same locks a table component holds while open) only
// for the length of one call, so that nothing of them stays open between calls: another copy of the program
// on the same data directory, or the program's own exclusive open at start, never finds them held. The first
// call connects the database and creates the built-in administrator in a database that has none.
//
// Every call throws data::DatabaseError: Locked when another holder has a table exclusively, Validation for
// a change the rules refuse (its message is meant for the user), the database's own error otherwise. Writes
// of more than one row run in one transaction.
class UserStore
{
public:
    // The user-name entries of the login, new-user and administration forms take as many characters.
    static constexpr int maxNameLength = 31;

    UserStore(data::Database &database, PasswordHasher &hasher);
    ~UserStore();
    Q_DISABLE_COPY_MOVE(UserStore)

    static QString builtInAdministratorName() { return QStringLiteral("gadwil"); }

    // The user whose name (any case) and password match; nothing when either does not. An unknown name is
    // checked against a stand-in hash, so it takes as long to refuse as a wrong password.
    std::optional<UserRecord> authenticate(const QString &name, const QString &password);
    bool checkPassword(int userId, const QString &password);

    // Users in name order.
    QList<UserRecord> users();
    std::optional<UserRecord> user(int userId);

    // Returns the new user's id. Refuses an empty, too long or taken name (case is ignored) and an empty
    // password.
    int addUser(const QString &name, const QString &password);
    // Refuses the built-in administrator and the names addUser refuses.
    void renameUser(int userId, const QString &name);
    // Removes the user with their rights and additional information. Refuses the built-in administrator.
    void deleteUser(int userId);
    // Refuses an empty password.
    void setPassword(int userId, const QString &password);
    // The built-in administrator always stays one.
    void setAdministrator(int userId, bool on);

    // The explicit rights of a user for an application, by component name.
    QHash<QString, CommandState> rights(int userId, const QString &appKey);
    std::optional<CommandState> right(int userId, const QString &appKey, const QString &component);
    void setRight(int userId, const QString &appKey, const QString &component, CommandState state);

    // ADDITIONAL_INFO of the user's row for the application; empty without a row.
    QString additionalInfo(int userId, const QString &appKey);

private:
    class Use;
    friend class Use;

    void ensureBuiltInAdministrator();
    void checkName(const QString &name, int exceptUserId);
    void checkPasswordText(const QString &password) const;
    UserRecord requireUser(int userId);
    const QString &standInHash();

    data::Database &m_database;
    PasswordHasher &m_hasher;
    int m_useDepth = 0;
    bool m_checkedBuiltIn = false;
    QString m_standInHash;
    PasswordHasher::Cost m_standInCost = PasswordHasher::Cost::Interactive;
    data::TableLock m_locks[3];
};

} // namespace kodal::security
