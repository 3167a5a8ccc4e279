/*
 * Static wrappers that run ad-hoc SQL through one helper, prepared. It prepares a forward-only
 * query, binds values by position and executes it, throwing DatabaseError at whichever stage
 * fails. The Database overloads go through database.connection(), rows() hands the work to
 * RowReader, and the naming and quoting calls go to StatementBuilder.
 */
#include "platform/data/SqlCommand.h"

#include "platform/data/Database.h"
#include "platform/data/RowReader.h"
#include "platform/data/StatementBuilder.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kodal::data {

namespace {

QSqlQuery prepared(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    // Results are read once in order, so the query need not keep earlier rows for scrolling back.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DatabaseError::fromSql(q.lastError());
    // Index i fills the i-th placeholder, so the list must match the placeholders in count and
    // order.
    for (qsizetype i = 0; i < values.size(); ++i)
        q.bindValue(int(i), values.at(i));
    if (!q.exec())
        throw DatabaseError::fromSql(q.lastError());
    return q;
}

} // namespace

int SqlCommand::exec(Database &database, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = prepared(database.connection(), sql, values);
    // Read before finish(), which ends the query's active state and releases its result.
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

QList<QVariantHash> SqlCommand::rows(Database &database, const QString &sql, const QVariantList &values)
{
    return RowReader::all(database, sql, values);
}

QVariant SqlCommand::scalar(Database &database, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = prepared(database.connection(), sql, values);
    // A SELECT returning no rows gives a null QVariant, the same as a first column that holds
    // NULL.
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.finish();
    return v;
}

int SqlCommand::exec(QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = prepared(db, sql, values);
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

QVariantList SqlCommand::firstRow(QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = prepared(db, sql, values);
    QVariantList row;
    if (q.next()) {
        // Only the first row's columns are copied, in result order; further rows are dropped by
        // finish().
        for (int i = 0; i < q.record().count(); ++i)
            row.append(q.value(i));
    }
    q.finish();
    return row;
}

QString SqlCommand::tableSql(const QString &nameOrFile)
{
    return StatementBuilder(nameOrFile).tableSql();
}

QString SqlCommand::quoted(const QString &identifier)
{
    return StatementBuilder::quoted(identifier);
}

} // namespace kodal::data
