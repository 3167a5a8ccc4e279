#include "platform/data/SqliteTuning.h"

#include "platform/data/BusyWait.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/SchemaCatalog.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#ifdef Q_OS_LINUX
#include <sys/vfs.h>
#endif

namespace kodal::data {

namespace {

// Large enough for the biggest data directories; SQLite caps it at its own build limit.
constexpr qint64 kMappedBytes = qint64(2) << 30;

// How long a copy on a network file system waits for the others to close a file in write-ahead mode
// before it says what to do.
constexpr int kSwitchWaitMs = 3000;

QMutex probeMutex;
FileSystemProbe fileSystemProbe;

bool networkFileSystemType(const QString &path)
{
#ifdef Q_OS_LINUX
    // The file itself may not exist yet: its directory decides.
    QString existing = path;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).absolutePath();
        if (parent == existing)
            break;
        existing = parent;
    }
    struct statfs fs;
    if (existing.isEmpty() || statfs(QFile::encodeName(existing).constData(), &fs) != 0)
        return true;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE (sshfs and the like)
    case 0x564C:       // NCP
    case 0x6B414653UL: // AFS
    case 0x01021997UL: // 9P
        return true;
    default:
        return false;
    }
#else
    Q_UNUSED(path);
    return true;
#endif
}

bool exec(sqlite3 *connection, const char *sql)
{
    return sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (db.driverName() != QLatin1String("QSQLITE") || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

bool onNetworkFileSystem(const QString &path)
{
    {
        QMutexLocker lock(&probeMutex);
        if (fileSystemProbe)
            return fileSystemProbe(path);
    }
    return networkFileSystemType(path);
}

FileSystemProbe setFileSystemProbe(FileSystemProbe probe)
{
    QMutexLocker lock(&probeMutex);
    std::swap(fileSystemProbe, probe);
    return probe;
}

void enableMemoryMapping(const QSqlDatabase &db)
{
    sqlite3 *connection = sqliteHandle(db);
    if (!connection)
        return;
    const char *file = sqlite3_db_filename(connection, "main");
    if (!file || !*file || onNetworkFileSystem(QString::fromUtf8(file)))
        return;
    const QByteArray pragma = "PRAGMA mmap_size=" + QByteArray::number(kMappedBytes);
    exec(connection, pragma.constData());
}

namespace {

// query_only switched on, or read: the guard the report connection sets itself before each view.
bool turnsQueryOnlyOn(const char *pragma, const char *argument)
{
    if (!pragma || qstricmp(pragma, "query_only") != 0)
        return false;
    if (!argument)
        return true;
    const QByteArray value = QByteArray(argument).trimmed().toLower();
    return value == "1" || value == "on" || value == "true" || value == "yes";
}

int authorizeUsersSql(void *catalog, int action, const char *first, const char *second, const char *,
                      const char *)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        // A table read without a column (COUNT(*), a join's other side) comes with an empty column name
        // and is refused all the same.
        return first &&
                       static_cast<const SchemaCatalog *>(catalog)->holdsCredentials(QString::fromUtf8(first))
                   ? SQLITE_DENY
                   : SQLITE_OK;
    case SQLITE_PRAGMA:
        // A setting such as journal_mode would otherwise reach the file (and fail there as a disk error).
        return turnsQueryOnlyOn(first, second) ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

} // namespace

namespace {

// Steps of the database engine between two questions: a few microseconds of work.
constexpr int stepsBetweenQuestions = 4096;

int askToGoOn(void *goOn)
{
    return (*static_cast<const std::function<bool()> *>(goOn))() ? 0 : 1;
}

} // namespace

void watchStatements(const QSqlDatabase &db, const std::function<bool()> &goOn)
{
    if (sqlite3 *connection = sqliteHandle(db))
        sqlite3_progress_handler(connection, stepsBetweenQuestions, &askToGoOn,
                                 const_cast<std::function<bool()> *>(&goOn));
}

void stopWatchingStatements(const QSqlDatabase &db)
{
    if (sqlite3 *connection = sqliteHandle(db))
        sqlite3_progress_handler(connection, 0, nullptr, nullptr);
}

void restrictUsersSql(const QSqlDatabase &db)
{
    sqlite3 *connection = sqliteHandle(db);
    if (!connection)
        return;
    // The installed catalog outlives every connection (see SchemaCatalog::install).
    sqlite3_set_authorizer(connection, &authorizeUsersSql,
                           const_cast<SchemaCatalog *>(&SchemaCatalog::instance()));
}

bool refusedByGuard(const DatabaseError &error)
{
    // SQLite's words for SQLITE_AUTH: a statement, a column read ("access to T.C is prohibited"), and a
    // refusal met as the statement runs.
    const QString &text = error.message();
    return text.contains(QLatin1String("not authorized")) || text.contains(QLatin1String("is prohibited")) ||
           text.contains(QLatin1String("authorization denied"));
}

QString newFileJournalMode(const QString &path)
{
    return onNetworkFileSystem(path) ? QStringLiteral("DELETE") : QStringLiteral("WAL");
}

void settleJournalMode(QSqlDatabase &db)
{
    sqlite3 *connection = sqliteHandle(db);
    if (!connection)
        return;
    const char *file = sqlite3_db_filename(connection, "main");
    if (!file || !*file || !onNetworkFileSystem(QString::fromUtf8(file)))
        return;
    // In exclusive locking mode SQLite keeps the log's index in this process's own memory, so even the look
    // that finds the file in write-ahead mode never maps the index file across the network. Leaving the log
    // needs every other copy gone; a fixed wait here, since the wait of a save would tell the user that
    // someone is saving.
    sqlite3_busy_timeout(connection, kSwitchWaitMs);
    exec(connection, "PRAGMA locking_mode=EXCLUSIVE");
    sqlite3_stmt *statement = nullptr;
    QByteArray mode;
    if (sqlite3_prepare_v2(connection, "PRAGMA journal_mode=DELETE", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        mode = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    // Back to ordinary locks, which the next read takes and lets go of as usual.
    exec(connection, "PRAGMA locking_mode=NORMAL");
    exec(connection, "SELECT COUNT(*) FROM sqlite_master");
    BusyWait::install(db);
    if (mode.compare("delete", Qt::CaseInsensitive) != 0)
        throw DatabaseError(
            DatabaseError::Kind::Locked,
            QStringLiteral(
                "The database \"%1\" lies in a shared network folder, but it is still set up for one "
                "computer only, and another copy of Kodal has it open. Close Kodal on every "
                "computer, then start it here first: the database is then set up for the "
                "network once and for all.")
                .arg(QDir::toNativeSeparators(QString::fromUtf8(file))));
}

} // namespace kodal::data
