#include "platform/data/SqliteTuning.h"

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

bool onLocalDisk(const char *path)
{
#ifdef Q_OS_LINUX
    struct statfs fs;
    if (!path || !*path || statfs(path, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE (sshfs and the like)
    case 0x564C:       // NCP
    case 0x6B414653UL: // AFS
    case 0x01021997UL: // 9P
        return false;
    default:
        return true;
    }
#else
    Q_UNUSED(path);
    return false;
#endif
}

} // namespace

void enableMemoryMapping(const QSqlDatabase &db)
{
    if (db.driverName() != QLatin1String("QSQLITE") || !db.driver())
        return;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    if (!connection || !onLocalDisk(sqlite3_db_filename(connection, "main")))
        return;
    const QByteArray pragma = "PRAGMA mmap_size=" + QByteArray::number(kMappedBytes);
    sqlite3_exec(connection, pragma.constData(), nullptr, nullptr, nullptr);
}

} // namespace kodal::data
