#include "platform/data/Database.h"

#include "platform/data/AliasRegistry.h"
#include "platform/data/BusyWait.h"
#include "platform/data/DatabaseFile.h"
#include "platform/data/Dataset.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/data/SqliteTuning.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace kodal::data {

namespace {

// How long closing waits for other copies' readers and writers to let the log be written into the file.
constexpr int kClosingWaitMs = 5000;

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("kodal-db-%1").arg(++counter);
}

QHash<QString, DatabaseFile::Filler> &fillers()
{
    static QHash<QString, DatabaseFile::Filler> byAlias;
    return byAlias;
}

Database::CreationConfirmer &creationConfirmer()
{
    static Database::CreationConfirmer confirm;
    return confirm;
}

// Database files whose tables a connection of this program has checked and completed, with how many of
// its connections are open on each. While one is, another connection to the same file (the main window's,
// after the login's) finds the tables as that check left them and need not check them again.
// Connections may be opened on other threads than the main one (a start-up job of its own), so the count is
// guarded.
QMutex checkedFilesMutex;

QHash<QString, int> &checkedFiles()
{
    static QHash<QString, int> files;
    return files;
}

int checkedCount(const QString &file)
{
    QMutexLocker lock(&checkedFilesMutex);
    return file.isEmpty() ? 0 : checkedFiles().value(file);
}

void countChecked(const QString &file, int change)
{
    QMutexLocker lock(&checkedFilesMutex);
    if ((checkedFiles()[file] += change) <= 0)
        checkedFiles().remove(file);
}

// Takes the write lock at once; the error when that fails (none when it worked). A transaction that reads
// first and writes later could not wait for another copy's save: SQLite refuses to turn a read into a write
// while another connection writes, without waiting.
QSqlError beginImmediate(QSqlDatabase &db)
{
    QSqlQuery begin(db);
    return begin.exec(QStringLiteral("BEGIN IMMEDIATE")) ? QSqlError() : begin.lastError();
}

} // namespace

void Database::setCreationConfirmer(CreationConfirmer confirm)
{
    creationConfirmer() = std::move(confirm);
}

void Database::setNewDatabaseFiller(const QString &alias, DatabaseFile::Filler filler)
{
    fillers().insert(alias.toLower(), std::move(filler));
}

Database::Database(QObject *parent) : QObject(parent), m_connectionName(nextConnectionName()) {}

Database::~Database()
{
    close();
}

void Database::setAliasName(const QString &alias)
{
    if (alias == m_aliasName)
        return;
    const bool wasConnected = m_connected;
    close();
    m_aliasName = alias;
    if (wasConnected)
        open();
}

QString Database::directory() const
{
    return AliasRegistry::path(m_aliasName);
}

QString Database::filePath() const
{
    const QString dir = directory();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(AliasRegistry::databaseFileName());
}

void Database::checkDirectory(const QString &dir) const
{
    if (dir.isEmpty())
        throw DatabaseError(DatabaseError::Kind::NotFound,
                            QStringLiteral("The database alias \"%1\" is not defined.").arg(m_aliasName));
    const QFileInfo info(dir);
    if (info.exists() && !info.isDir())
        throw DatabaseError(DatabaseError::Kind::BadFile,
                            QStringLiteral("The data directory \"%1\" is a file, not a directory.").arg(dir));
    if (info.exists() && !info.isWritable())
        throw DatabaseError(DatabaseError::Kind::BadFile,
                            QStringLiteral("The data directory \"%1\" cannot be written.").arg(dir));
}

bool Database::mayCreate(const QString &dir) const
{
    if (AliasRegistry::isFirstStart(m_aliasName, dir))
        return true;
    const CreationConfirmer &confirm = creationConfirmer();
    return confirm && confirm(dir, m_aliasName);
}

void Database::prepareFile(const QString &dir, const QString &path) const
{
    const DatabaseFile::Inspection found = DatabaseFile::inspect(path);
    switch (found.state) {
    case DatabaseFile::State::Ours:
    case DatabaseFile::State::Unmarked:
        return;
    case DatabaseFile::State::Foreign:
    case DatabaseFile::State::Newer:
        throw DatabaseError(DatabaseError::Kind::BadFile, found.message);
    case DatabaseFile::State::Missing:
        break;
    }
    if (!mayCreate(dir))
        throw DatabaseError(DatabaseError::Kind::NotFound,
                            QStringLiteral("There is no Kodal database in \"%1\"; nothing was created. "
                                           "Check the path of the alias %2 in \"%3\".")
                                .arg(QDir::toNativeSeparators(dir), m_aliasName,
                                     QDir::toNativeSeparators(AliasRegistry::aliasesFile())));
    if (!QFileInfo::exists(dir) && !QDir().mkpath(dir))
        throw DatabaseError(DatabaseError::Kind::BadFile,
                            QStringLiteral("The data directory \"%1\" cannot be created.").arg(dir));
    checkDirectory(dir);
    try {
        DatabaseFile::create(path, fillers().value(m_aliasName.toLower()));
    } catch (const DatabaseError &) {
        // Another copy of the program may have created it at the same moment; that one is as good.
        if (DatabaseFile::inspect(path).state != DatabaseFile::State::Ours)
            throw;
    }
}

void Database::open()
{
    if (m_connected)
        return;
    // Without the program's tables nothing is looked at, asked or created.
    const SchemaCatalog &catalog = SchemaCatalog::instance();
    const QString dir = directory();
    checkDirectory(dir);
    const QString path = filePath();
    // Looked at through SQLite before this database connects: nothing is written to a file that is not
    // ours or is of a newer version. A file another open connection of the program has checked was.
    if (checkedCount(QFileInfo(path).canonicalFilePath()) == 0)
        prepareFile(dir, path);

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(path);
    if (!db.open()) {
        const DatabaseError error = DatabaseError::fromSql(
            db.lastError(), QStringLiteral("The database \"%1\" cannot be opened.").arg(path));
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw error;
    }
    try {
        BusyWait::install(db);
        settleJournalMode(db);
        const QString file = QFileInfo(path).canonicalFilePath();
        if (checkedCount(file) == 0)
            catalog.ensureSchema(db);
        enableMemoryMapping(db);
        countChecked(file, 1);
        m_checkedFile = file;
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw;
    }
    m_connected = true;
    Q_EMIT connectedChanged(true);
}

void Database::close()
{
    if (!m_connected)
        return;
    const QList<Dataset *> datasets = openDatasets();
    for (auto it = datasets.crbegin(); it != datasets.crend(); ++it)
        (*it)->close();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (m_inTransaction)
            db.rollback();
        // Everything saved goes into the database file itself, so the file alone (a copy, a backup) holds
        // the data. A reader in another copy of the program may hold part of the log back; that copy's
        // own close writes the rest. Another copy's long save is waited for a few seconds only: the
        // copy that closes last writes what is left.
        BusyWait::waitAtMost(db, kClosingWaitMs);
        QSqlQuery checkpoint(db);
        checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        checkpoint.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    if (!m_checkedFile.isEmpty())
        countChecked(m_checkedFile, -1);
    m_checkedFile.clear();
    m_inTransaction = false;
    m_connected = false;
    Q_EMIT connectedChanged(false);
}

QSqlDatabase Database::connection() const
{
    if (!m_connected)
        throw DatabaseError(DatabaseError::Kind::General,
                            QStringLiteral("The database \"%1\" is not connected.").arg(m_databaseName));
    return QSqlDatabase::database(m_connectionName, false);
}

void Database::startTransaction()
{
    if (m_inTransaction)
        throw DatabaseError(DatabaseError::Kind::General, QStringLiteral("A transaction is already active."));
    QSqlDatabase db = connection();
    if (const QSqlError error = beginImmediate(db); error.isValid())
        throw DatabaseError::fromSql(error);
    m_inTransaction = true;
}

void Database::commit()
{
    QSqlDatabase db = connection();
    if (!db.commit())
        throw DatabaseError::fromSql(db.lastError());
    m_inTransaction = false;
}

void Database::rollback()
{
    if (!m_inTransaction)
        return;
    QSqlDatabase db = connection();
    db.rollback();
    m_inTransaction = false;
}

void Database::applyUpdates(const QList<Dataset *> &datasets)
{
    for (Dataset *ds : datasets) {
        if (ds->isEditing())
            ds->post();
    }
    {
        Transaction tx(*this);
        for (Dataset *ds : datasets)
            ds->applyCachedUpdates();
        tx.commit();
    }
    for (Dataset *ds : datasets)
        ds->commitCachedUpdates();
}

QList<Dataset *> Database::openDatasets() const
{
    QList<Dataset *> list;
    for (const QPointer<Dataset> &ds : m_open) {
        if (ds)
            list.append(ds.data());
    }
    return list;
}

void Database::registerOpen(Dataset *dataset)
{
    unregisterOpen(dataset);
    m_open.append(dataset);
}

void Database::unregisterOpen(Dataset *dataset)
{
    m_open.removeIf([dataset](const QPointer<Dataset> &p) { return !p || p.data() == dataset; });
}

namespace {

// The connections (that are no Database component) a guard holds a transaction open on.
QSet<QString> &connectionsInTransaction()
{
    thread_local QSet<QString> names;
    return names;
}

} // namespace

Transaction::Transaction(Database &database) : m_database(&database)
{
    if (!database.inTransaction()) {
        database.startTransaction();
        m_owned = true;
    }
}

Transaction::Transaction(QSqlDatabase &connection) : m_connection(connection)
{
    if (connectionsInTransaction().contains(connection.connectionName()))
        return;
    if (const QSqlError error = beginImmediate(m_connection); error.isValid())
        throw DatabaseError::fromSql(error, QStringLiteral("Could not start a transaction."));
    connectionsInTransaction().insert(connection.connectionName());
    m_owned = true;
}

Transaction::~Transaction()
{
    if (!m_owned || m_done)
        return;
    if (m_database) {
        m_database->rollback();
    } else {
        m_connection.rollback();
        connectionsInTransaction().remove(m_connection.connectionName());
    }
}

void Transaction::commit()
{
    if (m_owned && !m_done) {
        if (m_database) {
            m_database->commit();
        } else {
            if (!m_connection.commit())
                throw DatabaseError::fromSql(m_connection.lastError(),
                                             QStringLiteral("Could not commit the transaction."));
            connectionsInTransaction().remove(m_connection.connectionName());
        }
    }
    m_done = true;
}

} // namespace kodal::data
