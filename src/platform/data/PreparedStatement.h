#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class QSqlDatabase;
class QSqlQuery;
struct sqlite3_stmt;

namespace kodal::data {

class Database;

// One statement prepared once and run many times with new values, for bulk writes (a bound value stays with
// the statement until it is bound again). Values bind by position, in the order the parameters stand in
// the text, whether the text names them (":FIELD", as StatementBuilder writes) or not.
class PreparedStatement
{
public:
    // Throws DatabaseError (with context before the driver's message) when the text cannot be prepared.
    PreparedStatement(const QSqlDatabase &connection, const QString &sql, const QString &context = {});
    PreparedStatement(Database &database, const QString &sql, const QString &context = {});
    ~PreparedStatement();
    Q_DISABLE_COPY_MOVE(PreparedStatement)

    void bind(int position, const QVariant &value);
    // Runs the statement with the values bound. Throws DatabaseError with the driver's message.
    void exec();
    // Runs a query with the values bound and tells whether it gave a row; the result is let go at once, so
    // no read stays open. Throws DatabaseError with the driver's message.
    bool execFindsRow();
    // The row id of the row the last run inserted.
    qint64 lastInsertId() const;
    // The rows the last run changed.
    int rowsAffected() const;

private:
    bool stepDirect(bool &gotRow);
    void execQuery();

    std::unique_ptr<QSqlQuery> m_query;
    QString m_context;
    // The SQLite statement under the query, run directly when every value is of a plain kind: the driver's
    // own binding formats a placeholder name and looks it up per value, which costs more than the write.
    sqlite3_stmt *m_statement = nullptr;
    QList<QVariant> m_values;
    bool m_ranDirect = false;
    qint64 m_lastInsertId = 0;
    int m_rowsAffected = 0;
};

} // namespace kodal::data
