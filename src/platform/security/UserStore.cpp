/*
 * Keeps users, their additional information and their per-command rights in Ucs_users,
 * Ucs_userinfo and Ucs_rights, hashing passwords through the shared PasswordHasher. The calls that
 * read or write the tables first build a Use, which connects the database when needed, takes a
 * shared lock on each of the three tables and, once per connection, creates the built-in
 * administrator; nested Uses only count depth, so requireUser inside renameUser takes no second
 * locks. Refused input throws DatabaseError of kind Validation, a vanished user throws NotFound,
 * and writes of more than one statement run inside a Transaction.
 */
#include "platform/security/UserStore.h"

#include "platform/data/Database.h"
#include "platform/data/SqlCommand.h"

#include <QRandomGenerator>

namespace kodal::security {

using data::Database;
using data::DatabaseError;
using data::SqlCommand;
using data::Transaction;

namespace {

// The order matches the indexes of m_locks in Use::acquire, which walks exactly three entries.
const char *const kSecurityTables[] = {"Ucs_users", "Ucs_userinfo", "Ucs_rights"};

// Ends in a space so a WHERE or ORDER BY clause can be appended directly; PASSWORD_HASH is read
// for authenticate, and recordOf leaves it out of the record.
const QString kSelectUser = QStringLiteral("SELECT USER_ID, USERCS_NAME, IS_ADMIN, IS_BUILTIN, PASSWORD_HASH "
                                           "FROM Ucs_users ");

UserRecord recordOf(const QVariantHash &row)
{
    // Any nonzero flag value is true; a missing column reads as 0 and so as false.
    return UserRecord{row.value(QStringLiteral("USER_ID")).toInt(),
                      row.value(QStringLiteral("USERCS_NAME")).toString(),
                      row.value(QStringLiteral("IS_ADMIN")).toInt() != 0,
                      row.value(QStringLiteral("IS_BUILTIN")).toInt() != 0};
}

DatabaseError refused(const QString &message)
{
    return DatabaseError(DatabaseError::Kind::Validation, message);
}

CommandState stateOf(const QVariant &stored)
{
    switch (stored.toInt()) {
    case int(CommandState::EnabledVisible):
        return CommandState::EnabledVisible;
    case int(CommandState::Invisible):
        return CommandState::Invisible;
    // This also covers the stored Disabled value itself, and an unknown code such as 99 likewise
    // becomes Disabled.
    default:
        // Anything this program did not write takes away the command rather than granting it.
        return CommandState::Disabled;
    }
}

} // namespace

// The security tables for the length of one call: connects the database when needed and holds a shared lock
// on each table. Nested uses share the outer one.
class UserStore::Use
{
public:
    explicit Use(UserStore &store) : m_store(store)
    {
        // Only the outermost Use acquires: renameUser at depth 1 calls requireUser, whose user()
        // goes to depth 2 and back without touching the locks.
        if (m_store.m_useDepth++ > 0)
            return;
        try {
            acquire();
        } catch (...) {
            release();
            throw;
        }
    }
    ~Use()
    {
        if (--m_store.m_useDepth == 0)
            release();
    }
    Q_DISABLE_COPY_MOVE(Use)

private:
    void acquire()
    {
        if (!m_store.m_database.isConnected()) {
            m_store.m_database.open();
            // A new connection may reach a different or newly made database, so the built-in check
            // must run again.
            m_store.m_checkedBuiltIn = false;
        }
        const QString dir = m_store.m_database.directory();
        for (int i = 0; i < 3; ++i) {
            const QString table = QLatin1String(kSecurityTables[i]);
            // Taken in table order; the first refusal throws with its table's name, and the
            // constructor's release frees those taken before it.
            if (!m_store.m_locks[i].acquire(dir, table, system::FileLock::Mode::Shared))
                throw DatabaseError(
                    DatabaseError::Kind::Locked,
                    QStringLiteral("Table %1 is open exclusively by another user.").arg(table));
        }
        // Runs only once the locks are held, and is marked done only when it returns, so a failure
        // is retried on the next Use.
        if (!m_store.m_checkedBuiltIn) {
            m_store.ensureBuiltInAdministrator();
            m_store.m_checkedBuiltIn = true;
        }
    }
    void release()
    {
        for (data::TableLock &lock : m_store.m_locks)
            lock.release();
        m_store.m_useDepth = 0;
    }

    UserStore &m_store;
};

UserStore::UserStore(Database &database, PasswordHasher &hasher) : m_database(database), m_hasher(hasher) {}

UserStore::~UserStore() = default;

void UserStore::ensureBuiltInAdministrator()
{
    const QVariant count =
        SqlCommand::scalar(m_database, QStringLiteral("SELECT COUNT(*) FROM Ucs_users WHERE IS_BUILTIN = 1"));
    // Any built-in row at all, whatever its name, counts as present.
    if (count.toInt() > 0)
        return;
    // The built-in administrator's password is its name until someone changes it.
    const QString name = builtInAdministratorName();
    try {
        SqlCommand::exec(
            m_database,
            QStringLiteral("INSERT INTO Ucs_users (USERCS_NAME, PASSWORD_HASH, IS_ADMIN, IS_BUILTIN) "
                           "VALUES (?, ?, 1, 1)"),
            {name, m_hasher.hash(name)});
    } catch (const DatabaseError &e) {
        // Another copy of the program created it a moment ago.
        if (!e.isKeyViolation())
            throw;
    }
}

const QString &UserStore::standInHash()
{
    // Made at the cost new passwords get, which is the cost of the stored hashes it stands in for; its
    // password is random and thrown away, so nothing typed matches it.
    if (m_standInHash.isEmpty() || m_standInCost != m_hasher.cost()) {
        m_standInCost = m_hasher.cost();
        // Two random 64-bit numbers written in base 36 make the password that is hashed.
        m_standInHash = m_hasher.hash(
            QString::fromLatin1(QByteArray::number(QRandomGenerator::system()->generate64(), 36) +
                                QByteArray::number(QRandomGenerator::system()->generate64(), 36)));
    }
    return m_standInHash;
}

std::optional<UserRecord> UserStore::authenticate(const QString &name, const QString &password)
{
    const Use use(*this);
    // Taken before the look-up, so the one-time cost of making it does not single out an unknown name either.
    const QString &standIn = standInHash();
    const QList<QVariantHash> found = SqlCommand::rows(
        m_database, kSelectUser + QStringLiteral("WHERE UPPER(USERCS_NAME) = UPPER(?)"), {name.trimmed()});
    const bool known = !found.isEmpty();
    // verify runs once whether or not the name exists (against the random-password hash when it
    // does not), so both refusals take the same work and both count in verifications().
    const bool matches = m_hasher.verify(
        password, known ? found.first().value(QStringLiteral("PASSWORD_HASH")).toString() : standIn);
    if (!known || !matches)
        return std::nullopt;
    return recordOf(found.first());
}

bool UserStore::checkPassword(int userId, const QString &password)
{
    const Use use(*this);
    const QVariant stored = SqlCommand::scalar(
        m_database, QStringLiteral("SELECT PASSWORD_HASH FROM Ucs_users WHERE USER_ID = ?"), {userId});
    // A missing user gives a null value whose string is empty, which verify refuses.
    return m_hasher.verify(password, stored.toString());
}

QList<UserRecord> UserStore::users()
{
    const Use use(*this);
    QList<UserRecord> list;
    for (const QVariantHash &row :
         SqlCommand::rows(m_database, kSelectUser + QStringLiteral("ORDER BY UPPER(USERCS_NAME)")))
        list.append(recordOf(row));
    return list;
}

std::optional<UserRecord> UserStore::user(int userId)
{
    const Use use(*this);
    const QList<QVariantHash> found =
        SqlCommand::rows(m_database, kSelectUser + QStringLiteral("WHERE USER_ID = ?"), {userId});
    if (found.isEmpty())
        return std::nullopt;
    return recordOf(found.first());
}

UserRecord UserStore::requireUser(int userId)
{
    const std::optional<UserRecord> found = user(userId);
    if (!found)
        throw DatabaseError(DatabaseError::Kind::NotFound, QStringLiteral("The user no longer exists."));
    return *found;
}

void UserStore::checkName(const QString &name, int exceptUserId)
{
    if (name.isEmpty())
        throw refused(QStringLiteral("Enter a user name."));
    // size() counts UTF-16 code units, not characters.
    if (name.size() > maxNameLength)
        throw refused(QStringLiteral("A user name can have at most %1 characters.").arg(maxNameLength));
    // Skipping exceptUserId lets a user change only the case of his own name (Anna to ANNA), while
    // another user is refused ANNA; addUser passes 0.
    const QVariant taken = SqlCommand::scalar(
        m_database,
        QStringLiteral("SELECT COUNT(*) FROM Ucs_users WHERE UPPER(USERCS_NAME) = UPPER(?) AND USER_ID <> ?"),
        {name, exceptUserId});
    if (taken.toInt() > 0)
        throw refused(QStringLiteral("There is already a user named \"%1\".").arg(name));
}

void UserStore::checkPasswordText(const QString &password) const
{
    // Only an empty password is refused; one of spaces passes.
    if (password.isEmpty())
        throw refused(QStringLiteral("The password must not be empty."));
}

int UserStore::addUser(const QString &name, const QString &password)
{
    const Use use(*this);
    const QString trimmed = name.trimmed();
    checkName(trimmed, 0);
    checkPasswordText(password);
    // Hashed before the Transaction opens, so the slow, memory-heavy hash, which can throw
    // std::bad_alloc, runs before any write begins.
    const QString hash = m_hasher.hash(password);
    Transaction tx(m_database);
    SqlCommand::exec(
        m_database,
        QStringLiteral("INSERT INTO Ucs_users (USERCS_NAME, PASSWORD_HASH, IS_ADMIN, IS_BUILTIN) "
                       "VALUES (?, ?, 0, 0)"),
        {trimmed, hash});
    // Read back by the exact stored name in the same transaction; checkName has already ruled out
    // any other row with that name in any case.
    const int id =
        SqlCommand::scalar(m_database, QStringLiteral("SELECT USER_ID FROM Ucs_users WHERE USERCS_NAME = ?"),
                           {trimmed})
            .toInt();
    tx.commit();
    return id;
}

void UserStore::renameUser(int userId, const QString &name)
{
    const Use use(*this);
    // requireUser both throws NotFound for a missing user and supplies the built-in flag.
    if (requireUser(userId).isBuiltIn)
        throw refused(QStringLiteral("The built-in administrator cannot be renamed."));
    const QString trimmed = name.trimmed();
    checkName(trimmed, userId);
    SqlCommand::exec(m_database, QStringLiteral("UPDATE Ucs_users SET USERCS_NAME = ? WHERE USER_ID = ?"),
                     {trimmed, userId});
}

void UserStore::deleteUser(int userId)
{
    const Use use(*this);
    if (requireUser(userId).isBuiltIn)
        throw refused(QStringLiteral("The built-in administrator cannot be deleted."));
    Transaction tx(m_database);
    // Rights and information rows go first, then the user row, all in one transaction.
    SqlCommand::exec(m_database, QStringLiteral("DELETE FROM Ucs_rights WHERE USER_ID = ?"), {userId});
    SqlCommand::exec(m_database, QStringLiteral("DELETE FROM Ucs_userinfo WHERE USER_ID = ?"), {userId});
    SqlCommand::exec(m_database, QStringLiteral("DELETE FROM Ucs_users WHERE USER_ID = ?"), {userId});
    tx.commit();
}

void UserStore::setPassword(int userId, const QString &password)
{
    const Use use(*this);
    checkPasswordText(password);
    // The text check comes first, so an empty password is refused even for a missing user.
    requireUser(userId);
    SqlCommand::exec(m_database, QStringLiteral("UPDATE Ucs_users SET PASSWORD_HASH = ? WHERE USER_ID = ?"),
                     {m_hasher.hash(password), userId});
}

void UserStore::setAdministrator(int userId, bool on)
{
    const Use use(*this);
    // Only turning the flag off is checked against the built-in administrator.
    if (!on && requireUser(userId).isBuiltIn)
        throw refused(QStringLiteral("The built-in administrator is always an administrator."));
    SqlCommand::exec(m_database, QStringLiteral("UPDATE Ucs_users SET IS_ADMIN = ? WHERE USER_ID = ?"),
                     {on ? 1 : 0, userId});
}

QHash<QString, CommandState> UserStore::rights(int userId, const QString &appKey)
{
    const Use use(*this);
    const QList<QVariantHash> stored = SqlCommand::rows(
        m_database,
        QStringLiteral("SELECT COMPONENT, RIGHT_STATE FROM Ucs_rights WHERE USER_ID = ? AND APP_KEY = ?"),
        {userId, appKey});
    QHash<QString, CommandState> map;
    for (const QVariantHash &row : stored)
        map.insert(row.value(QStringLiteral("COMPONENT")).toString(),
                   stateOf(row.value(QStringLiteral("RIGHT_STATE"))));
    return map;
}

std::optional<CommandState> UserStore::right(int userId, const QString &appKey, const QString &component)
{
    const Use use(*this);
    const QList<QVariantHash> stored =
        SqlCommand::rows(m_database,
                         QStringLiteral("SELECT RIGHT_STATE FROM Ucs_rights "
                                        "WHERE USER_ID = ? AND APP_KEY = ? AND COMPONENT = ?"),
                         {userId, appKey, component});
    if (stored.isEmpty())
        return std::nullopt;
    return stateOf(stored.first().value(QStringLiteral("RIGHT_STATE")));
}

void UserStore::setRight(int userId, const QString &appKey, const QString &component, CommandState state)
{
    // Refused before the Use, so an invalid state opens no connection and takes no locks.
    if (state == CommandState::NotRegistered)
        throw refused(QStringLiteral("A right is enabled and visible, disabled or invisible."));
    const Use use(*this);
    requireUser(userId);
    Transaction tx(m_database);
    // Deleting before inserting, in one transaction, replaces any earlier right for this user,
    // application and component.
    SqlCommand::exec(
        m_database,
        QStringLiteral("DELETE FROM Ucs_rights WHERE USER_ID = ? AND APP_KEY = ? AND COMPONENT = ?"),
        {userId, appKey, component});
    SqlCommand::exec(m_database,
                     QStringLiteral("INSERT INTO Ucs_rights (USER_ID, APP_KEY, COMPONENT, RIGHT_STATE) "
                                    "VALUES (?, ?, ?, ?)"),
                     {userId, appKey, component, int(state)});
    tx.commit();
}

QString UserStore::additionalInfo(int userId, const QString &appKey)
{
    const Use use(*this);
    // Without a row the scalar is null and the result is an empty string.
    return SqlCommand::scalar(
               m_database,
               QStringLiteral("SELECT ADDITIONAL_INFO FROM Ucs_userinfo WHERE USER_ID = ? AND APP_KEY = ?"),
               {userId, appKey})
        .toString();
}

} // namespace kodal::security
