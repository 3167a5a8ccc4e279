#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

struct sqlite3;

namespace kodal::data {

class DatabaseError;

// The SQLite connection behind a Qt SQL connection; null for other drivers or a closed connection.
sqlite3 *sqliteHandle(const QSqlDatabase &db);

// Whether a path lies on a network file system (NFS, SMB/CIFS and the like), where SQLite's write-ahead log
// and memory mapping do not work: both need memory shared on one host. An unknown file system counts as a
// network one.
bool onNetworkFileSystem(const QString &path);
// The test seam: answers onNetworkFileSystem instead of the file system (an empty probe restores it).
// Returns the probe set before.
using FileSystemProbe = std::function<bool(const QString &path)>;
FileSystemProbe setFileSystemProbe(FileSystemProbe probe);

// Memory-maps the database file of a SQLite connection, which spares a copy of every page read (about a
// quarter of a walk through the employees). Only where that is safe: a file on a local disk. On a network
// share another machine's write could leave a mapping stale, and a failed read would kill the program
// instead of failing the statement. Does nothing for other drivers; calling it again costs little.
void enableMemoryMapping(const QSqlDatabase &db);

// Guards a connection that runs users' own SQL (a report's SQL view): it only reads. No write, schema
// change, transaction, attached file (which refuses VACUUM too, plain or INTO, which would otherwise create
// its target file before being refused) or setting (PRAGMA) passes, but for switching query_only on, and
// no table of the installed catalog that holds credentials or rights is read. A refused statement fails as
// it is prepared, with the database's "not authorized" (see refusedByGuard), before it can touch the file.
// Does nothing for other drivers.
void restrictUsersSql(const QSqlDatabase &db);
// Whether an error is the refusal of a statement by the guard of restrictUsersSql.
bool refusedByGuard(const DatabaseError &error);

// Lets a statement of a SQLite connection be stopped while it works, also one that gives no row for a long
// time (a sort of many rows, a recursive query that never ends): `goOn` is asked every few thousand steps of
// the database engine, on the thread that runs the statement; when it answers false the statement stops and
// fails as interrupted. `goOn` must live until stopWatchingStatements() or the connection closes; it must
// not use this connection. Does nothing for other drivers.
void watchStatements(const QSqlDatabase &db, const std::function<bool()> &goOn);
void stopWatchingStatements(const QSqlDatabase &db);

// The journal a new database file starts with: the write-ahead log on a local disk, the rollback journal on
// a network file system.
QString newFileJournalMode(const QString &path);

// Brings a freshly opened connection (nothing read yet) to the journal mode of the office's rule: the mode
// is kept in the file and every copy uses the one the file has. A copy that opens a file in write-ahead mode
// from a network file system switches it to the rollback journal for good; nothing ever switches a file back
// to the log. The switch needs every other copy to have closed the file: throws DatabaseError saying so
// when one has not.
void settleJournalMode(QSqlDatabase &db);

} // namespace kodal::data
