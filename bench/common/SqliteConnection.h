#pragma once

#include <QString>
#include <QtGlobal>

#include <stdexcept>

struct sqlite3;

namespace kodal::bench {

// A failure of the SQLite C API, with SQLite's own message.
class SqliteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A connection of the SQLite C API to the benchmark's database, set up as the engine sets up its own.
class SqliteConnection
{
public:
    // Opens the file in WAL mode with the engine's busy timeout and reads the schema, so that the first
    // measured statement does not pay for it (the engine reads it when it connects). Throws SqliteError.
    explicit SqliteConnection(const QString &path);
    ~SqliteConnection();
    Q_DISABLE_COPY_MOVE(SqliteConnection)

    sqlite3 *handle() const { return m_db; }
    // Runs statements that return no rows. Throws SqliteError.
    void exec(const char *sql);
    // Throws SqliteError with the connection's last message, prefixed by `what`.
    [[noreturn]] void fail(const QString &what) const;

private:
    sqlite3 *m_db = nullptr;
};

} // namespace kodal::bench
