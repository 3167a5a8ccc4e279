#include "platform/data/DatabaseFile.h"

#include "platform/data/BusyWait.h"
#include "platform/data/Database.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/data/SqliteTuning.h"
#include "platform/system/FileModes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace kodal::data {

namespace {

const QLatin1StringView kTemporaryInfix(".new-");

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// A connection of its own for one look at or one build of a file, removed again with the scope.
class ScopedConnection
{
public:
    ScopedConnection(const QString &path, bool readOnly)
    {
        static std::atomic<int> counter{0};
        m_name = QStringLiteral("kodal-file-%1").arg(++counter);
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(path);
        if (readOnly)
            m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    }
    ~ScopedConnection()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    Q_DISABLE_COPY_MOVE(ScopedConnection)

    QSqlDatabase &db() { return m_db; }
    bool open()
    {
        if (!m_db.open())
            return false;
        BusyWait::install(m_db);
        return true;
    }

private:
    QString m_name;
    QSqlDatabase m_db;
};

void execute(QSqlDatabase &db, const QString &sql, const QString &context)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw DatabaseError::fromSql(query.lastError(), context);
}

bool hasEveryTable(QSqlDatabase &db)
{
    QSet<QString> present;
    for (const QString &name : db.tables())
        present.insert(name.toLower());
    for (const TableDef &def : SchemaCatalog::instance().tables()) {
        if (!present.contains(def.name.toLower()))
            return false;
    }
    return true;
}

DatabaseFile::Inspection refused(DatabaseFile::State state, const QString &message)
{
    return {state, 0, message};
}

void removeWithCompanions(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// Builds left behind by a process that no longer runs are of no use to anybody.
void removeStaleTemporaries(const QString &path)
{
    const QFileInfo target(path);
    const QString prefix = target.fileName() + kTemporaryInfix;
    const QDir dir = target.absoluteDir();
    for (const QString &name : dir.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
        bool ok = false;
        const qint64 pid = QStringView(name).sliced(prefix.size()).split(u'-').first().toLongLong(&ok);
        if (!ok ||
            (pid != QCoreApplication::applicationPid() && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)))
            continue;
        QFile::remove(dir.filePath(name));
    }
}

// Puts the finished file on the disk before its name does, so a power cut never leaves an empty database
// under the real name. The build's connection is closed by now.
void syncToDisk(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void build(const QString &temporary, const SchemaCatalog &catalog, const DatabaseFile::Filler &fill)
{
    ScopedConnection connection(temporary, false);
    QSqlDatabase &db = connection.db();
    const QString context = QStringLiteral("The database \"%1\" cannot be created.").arg(shown(temporary));
    if (!connection.open())
        throw DatabaseError::fromSql(db.lastError(), context);
    // Nothing to protect while the file has its temporary name: a failure removes it. Without a journal and
    // without waiting for the disk, a large database takes seconds instead of minutes.
    execute(db, QStringLiteral("PRAGMA journal_mode=OFF"), context);
    execute(db, QStringLiteral("PRAGMA synchronous=OFF"), context);
    {
        // The tables and what fill writes land together: the guards of both join this one.
        Transaction transaction(db);
        catalog.ensureSchema(db);
        if (fill)
            fill(db);
        transaction.commit();
    }
    // The journal the file keeps for good (see settleJournalMode).
    execute(db, QStringLiteral("PRAGMA journal_mode=") + newFileJournalMode(temporary), context);
}

} // namespace

DatabaseFile::Inspection DatabaseFile::inspect(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() ||
        (info.isFile() && info.size() == 0 && QFileInfo(path + QLatin1String("-wal")).size() == 0))
        return {};
    if (!info.isFile())
        return refused(State::Foreign,
                       QStringLiteral("\"%1\" is not a Kodal database file.").arg(shown(path)));
    const QString notOurs =
        QStringLiteral("The file \"%1\" is not a Kodal database; it was left as it is.").arg(shown(path));
    ScopedConnection connection(path, true);
    QSqlDatabase &db = connection.db();
    if (!connection.open())
        throw DatabaseError::fromSql(db.lastError(),
                                     QStringLiteral("The database \"%1\" cannot be read.").arg(shown(path)));
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA application_id")) || !query.next()) {
        const DatabaseError error = DatabaseError::fromSql(query.lastError(), notOurs);
        if (error.kind() == DatabaseError::Kind::BadFile)
            return refused(State::Foreign, error.message());
        throw DatabaseError::fromSql(query.lastError(),
                                     QStringLiteral("The database \"%1\" cannot be read.").arg(shown(path)));
    }
    const int id = query.value(0).toInt();
    query.finish();
    // A file without the mark is ours only when it holds every table and a schema version of ours, as the
    // files written before the mark do; anything else (an empty file, another program's tables) is not.
    if (id != applicationId && (id != 0 || !hasEveryTable(db)))
        return refused(State::Foreign, notOurs);
    int version = 0;
    try {
        version = SchemaCatalog::storedVersion(db);
    } catch (const DatabaseError &e) {
        throw DatabaseError(e.kind(),
                            QStringLiteral("The database \"%1\": %2").arg(shown(path), e.message()));
    }
    const int current = SchemaCatalog::instance().currentVersion();
    if (version > current) {
        return refused(
            State::Newer,
            QStringLiteral("The database \"%1\" was created by a newer version of Kodal (schema %2). "
                           "This version reads schema %3 and older; please use the newer version. "
                           "The file was left as it is.")
                .arg(shown(path))
                .arg(version)
                .arg(current));
    }
    if (id == 0 && version < 1)
        return refused(State::Foreign, notOurs);
    return {id == applicationId ? State::Ours : State::Unmarked, version, {}};
}

QString DatabaseFile::temporaryPath(const QString &path)
{
    return path + kTemporaryInfix + QString::number(QCoreApplication::applicationPid());
}

void DatabaseFile::create(const QString &path, const Filler &fill, bool replace)
{
    const SchemaCatalog &catalog = SchemaCatalog::instance(); // before anything is written
    const QFileInfo target(path);
    if (!replace && target.exists() && target.size() > 0)
        throw DatabaseError(
            DatabaseError::Kind::BadFile,
            QStringLiteral("The database \"%1\" already exists and was left as it is.").arg(shown(path)));
    removeStaleTemporaries(path);
    const QString temporary = temporaryPath(path);
    removeWithCompanions(temporary);
    if (!system::createPrivateFile(temporary))
        throw DatabaseError(DatabaseError::Kind::BadFile,
                            QStringLiteral("The database \"%1\" cannot be created in \"%2\".")
                                .arg(target.fileName(), shown(target.absolutePath())));
    try {
        build(temporary, catalog, fill);
        syncToDisk(temporary);
        // A log or journal beside a missing or replaced file belongs to no database any more; left there,
        // SQLite would play it back into the new one.
        if (replace || !QFileInfo::exists(path) || QFileInfo(path).size() == 0)
            removeWithCompanions(path);
        const bool moved = replace ? ::rename(QFile::encodeName(temporary).constData(),
                                              QFile::encodeName(path).constData()) == 0
                                   : QFile::rename(temporary, path);
        if (!moved)
            throw DatabaseError(
                DatabaseError::Kind::BadFile,
                QStringLiteral("The new database could not be put in place as \"%1\".").arg(shown(path)));
        syncToDisk(target.absolutePath());
    } catch (...) {
        removeWithCompanions(temporary);
        throw;
    }
}

} // namespace kodal::data
