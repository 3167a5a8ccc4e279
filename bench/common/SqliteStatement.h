#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

struct sqlite3_stmt;
struct sqlite3_value;

namespace kodal::bench {

class SqliteConnection;

// One prepared statement of the SQLite C API. Parameter and column numbers follow SQLite: parameters from
// 1, columns from 0. Failures throw SqliteError.
class SqliteStatement
{
public:
    SqliteStatement(const SqliteConnection &connection, const QString &sql);
    ~SqliteStatement();
    Q_DISABLE_COPY_MOVE(SqliteStatement)

    sqlite3_stmt *handle() const { return m_stmt; }

    void bindText(int parameter, const QString &text);
    // UTF-8 text that stays where it is until the statement has run.
    void bindUtf8(int parameter, QByteArrayView text);
    void bindDouble(int parameter, double value);
    void bindInteger(int parameter, qint64 value);
    // Binds a value as it is (a column of another statement, or a copy of one).
    void bindValue(int parameter, const sqlite3_value *value);
    // Steps to the next row: true while there is one.
    bool step();
    // Makes the statement ready to run again with new bindings.
    void reset();

    int columnCount() const;
    // The column of the result with that name; -1 when there is none.
    int columnIndex(const QString &name) const;
    qint64 columnInteger(int column) const;
    // Reads every column value of the current row by its stored type, as a reader of the row would; returns
    // the number of values that are not NULL.
    int readRow() const;

private:
    const SqliteConnection &m_connection;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace kodal::bench
