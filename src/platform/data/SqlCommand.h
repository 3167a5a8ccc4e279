#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class QSqlDatabase;

namespace kodal::data {

class Database;

// Ad-hoc statements. Every value goes in as a bound parameter (positional "?" or named ":NAME"), never
// pasted into the text. Table names written as file names ("Wages.DB") are mapped by tableSql(). The
// statements that write a catalog table's rows come from StatementBuilder; rows are read a row at a time
// through RowReader, and a statement run many times is a PreparedStatement.
class SqlCommand
{
public:
    // Runs a statement that returns no rows; returns the number of rows it changed. Throws DatabaseError.
    static int exec(Database &database, const QString &sql, const QVariantList &values = {});
    // Every row of a SELECT, each as its values by column name (as the result names them), converted
    // through the catalog's field types as RowReader does, read at once and the statement finished: for the
    // short results of look-ups, not for walking a table (RowReader reads a row at a time). Throws
    // DatabaseError.
    static QList<QVariantHash> rows(Database &database, const QString &sql, const QVariantList &values = {});
    // The first column of the first row, or a null value.
    static QVariant scalar(Database &database, const QString &sql, const QVariantList &values = {});
    // The same on a connection that is no Database component (a file being built or upgraded).
    static int exec(QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
    // The values of the first row a SELECT returns; empty when it returns none. Throws DatabaseError.
    static QVariantList firstRow(QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
    // The quoted SQL name of a catalog table given by name or file name; throws NotFound when unknown.
    static QString tableSql(const QString &nameOrFile);
    // An identifier quoted as StatementBuilder quotes it.
    static QString quoted(const QString &identifier);
};

} // namespace kodal::data
