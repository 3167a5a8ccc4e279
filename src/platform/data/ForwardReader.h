#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class QSqlDatabase;
class QSqlQuery;
struct sqlite3_stmt;

namespace kodal::data {

class Database;

// Reads the rows of a SELECT forward only, each value as the database stores it, with no row cache and no
// variant per value: on SQLite straight from its statement (text as the UTF-8 bytes it holds), on any other
// database through Qt SQL. For walking a large result once (an export, a pass over many employees);
// RowReader gives values converted through the catalog's field types. Values are bound, never pasted into
// the text. The statement is let go when the reader goes, so no forgotten reader keeps a read open.
class ForwardReader
{
public:
    enum class Kind { Null, Integer, Real, Text, Blob };

    // Runs the statement. Throws DatabaseError with the driver's message.
    ForwardReader(Database &database, const QString &sql, const QVariantList &values = {});
    // The same on a connection that is no Database component (a worker thread's own connection).
    ForwardReader(const QSqlDatabase &connection, const QString &sql, const QVariantList &values = {});
    ~ForwardReader();
    Q_DISABLE_COPY_MOVE(ForwardReader)

    // Moves to the next row (the first at the first call); false after the last. Throws DatabaseError.
    bool next();
    // Runs the statement again, prepared as it is, with other values (one statement read for each of many
    // keys). Throws DatabaseError.
    void rerun(const QVariantList &values);

    int columnCount() const { return m_columns; }
    // How the current row stores a column's value.
    Kind kind(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    // The bytes of a text (UTF-8) or binary value, or a number as text; valid until the next call of next().
    QByteArrayView bytes(int column) const;
    // The value as Qt SQL gives it: a qlonglong, double, QString or QByteArray, or a null value.
    QVariant value(int column) const;

private:
    void run();

    std::unique_ptr<QSqlQuery> m_query;
    sqlite3_stmt *m_prepared = nullptr;  // the SQLite statement under m_query, if any
    sqlite3_stmt *m_statement = nullptr; // null: the rows come through m_query
    QVariantList m_values;               // bound straight on the statement, so they must live as long
    int m_columns = 0;
    mutable QList<QByteArray> m_text; // the bytes of the current row's values read through Qt SQL
};

} // namespace kodal::data
