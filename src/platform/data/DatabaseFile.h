#pragma once

#include <QString>

#include <functional>

class QSqlDatabase;

namespace kodal::data {

// The database file of a data directory, looked at and created only through SQLite. A descriptor opened on
// the file outside SQLite and closed again drops every lock this process holds on it; another copy of the
// program then takes itself for the last user, deletes the write-ahead log, and later saves go into a
// deleted file.
class DatabaseFile
{
public:
    // Written into the header of every Kodal database (PRAGMA application_id): "Kodl".
    static constexpr int applicationId = 0x4B6F646C;

    enum class State {
        Missing,  // no file, or an empty one: nothing to lose
        Ours,     // a Kodal database this program can open
        Unmarked, // a Kodal database from before the mark (every table and a known schema version): adopted
        Foreign,  // a file that is not a Kodal database: never changed
        Newer,    // a Kodal database of a newer schema: never changed
    };

    struct Inspection
    {
        State state = State::Missing;
        int version = 0;
        QString message; // for Foreign and Newer: why the file is refused, naming it
    };

    // Reads the mark and the schema version through a read-only SQLite connection; nothing is written.
    static Inspection inspect(const QString &path);

    // Fills a new database inside the transaction that also creates every table.
    using Filler = std::function<void(QSqlDatabase &db)>;

    // Builds a new Kodal database at path: under a temporary name in the same directory, with the schema, the
    // mark, write-ahead logging and what fill writes, then renames it into place, so a killed build never
    // leaves a broken file under the real name. Throws DatabaseError naming the path on failure, and when
    // path exists unless replace is set. Temporaries left by killed builds are removed.
    static void create(const QString &path, const Filler &fill = {}, bool replace = false);

    // The temporary a build of path writes to (one per process).
    static QString temporaryPath(const QString &path);
};

} // namespace kodal::data
