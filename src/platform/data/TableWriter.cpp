/*
 * Turns one row change into a bound, prepared insert, update or delete on a catalog table, caching
 * each prepared statement by its SQL text so later rows of the same shape reuse it. write
 * dispatches on the update kind. Update and delete find the row through appendKeyValues, which
 * uses the row id for tables keyed on it and the old primary-key values otherwise. Both throw when
 * no row was touched, meaning another user changed or removed it. Insert writes a generated
 * auto-increment value back into the new values and sets the row id.
 */
#include "platform/data/TableWriter.h"

#include "platform/data/Database.h"
#include "platform/data/StatementBuilder.h"

#include <QSqlError>

namespace kodal::data {

namespace {

DatabaseError rowGone(const TableDef &table)
{
    return DatabaseError(DatabaseError::Kind::General,
                         QStringLiteral("The record in %1 has been changed or deleted by another user.").arg(table.name));
}

// Null against non-null is always a change and two nulls never are; only two non-null values go to
// QVariant equality.
bool differs(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() != b.isNull();
    return a != b;
}

// Binds by position in list order, so `binds` must follow the order of the statement's
// placeholders; a failed execution becomes a DatabaseError.
void run(QSqlQuery &q, const QVariantList &binds)
{
    for (qsizetype i = 0; i < binds.size(); ++i)
        q.bindValue(int(i), binds.at(i));
    if (!q.exec())
        throw DatabaseError::fromSql(q.lastError());
}

} // namespace

// The key is the whole SQL text, so each distinct column set has its own entry; a statement that
// fails to prepare is not cached and throws again on every call.
QSqlQuery &TableWriter::statement(Database &database, const QString &sql)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        QSqlQuery q(database.connection());
        if (!q.prepare(sql))
            throw DatabaseError::fromSql(q.lastError());
        it = m_statements.insert(sql, q);
    }
    return it.value();
}

void TableWriter::write(Database &database, const TableDef &table, const QStringList &fields, UpdateKind kind,
                        const QVariantList &oldValues, QVariantList &newValues, QVariant &rowId)
{
    switch (kind) {
    case UpdateKind::Insert:
        insertRow(database, table, fields, newValues, rowId);
        break;
    case UpdateKind::Modify:
        updateRow(database, table, fields, oldValues, newValues, rowId);
        break;
    case UpdateKind::Delete:
        deleteRow(database, table, fields, oldValues, rowId);
        break;
    }
}

void TableWriter::insertRow(Database &database, const TableDef &table, const QStringList &fields,
                            QVariantList &newValues, QVariant &rowId)
{
    QStringList columns;
    QVariantList binds;
    // Index of an auto-increment field left out because it was null, so the database chooses its
    // value; if several are null, only the last one is remembered.
    int autoInc = -1;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const ColumnDef *def = table.column(fields[i]);
        // Fields the table has no column for are left out of the statement.
        if (!def)
            continue;
        if (def->type == FieldType::AutoInc && newValues.value(i).isNull()) {
            autoInc = int(i);
            continue;
        }
        columns.append(def->name);
        binds.append(Field::toStorage(def->type, newValues.value(i)));
    }
    QSqlQuery &q = statement(database, StatementBuilder(table).insert(columns));
    run(q, binds);
    const QVariant id = q.lastInsertId();
    // Example: fields [Id, Name] with Id auto-increment and null; the insert names only Name, and
    // the generated id is written back into newValues[0].
    if (autoInc >= 0)
        newValues[autoInc] = id.toLongLong();
    if (table.hasRowIdKey())
        rowId = id;
    // Releases the result while keeping the statement prepared for the next row.
    q.finish();
}

// The values of the key condition, in the order StatementBuilder::keyCondition names them.
void TableWriter::appendKeyValues(const TableDef &table, const QStringList &fields,
                                  const QVariantList &oldValues, const QVariant &rowId,
                                  QVariantList &binds) const
{
    // A table keyed on the row id is matched by that id alone.
    if (table.hasRowIdKey()) {
        binds.append(rowId);
        return;
    }
    for (const QString &key : table.primaryKey) {
        const qsizetype i = fields.indexOf(key, 0);
        const ColumnDef *def = table.column(key);
        // A key field not among `fields` binds a null in storage form.
        binds.append(Field::toStorage(def->type, i >= 0 ? oldValues.value(i) : QVariant()));
    }
}

void TableWriter::updateRow(Database &database, const TableDef &table, const QStringList &fields,
                            const QVariantList &oldValues, const QVariantList &newValues, const QVariant &rowId)
{
    // Only the changed columns are written, so two users who change different fields of one row don't
    // overwrite each other.
    QStringList columns;
    QVariantList binds;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const ColumnDef *def = table.column(fields[i]);
        if (!def || !differs(oldValues.value(i), newValues.value(i)))
            continue;
        columns.append(def->name);
        binds.append(Field::toStorage(def->type, newValues.value(i)));
    }
    // Nothing changed: no statement runs and no conflict is checked.
    if (columns.isEmpty())
        return;
    // Key values go after the new values, so `binds` holds the changed columns first and the key
    // last.
    appendKeyValues(table, fields, oldValues, rowId, binds);
    QSqlQuery &q = statement(database, StatementBuilder(table).update(columns));
    run(q, binds);
    const int affected = q.numRowsAffected();
    q.finish();
    // Zero rows affected means the key no longer matches a row.
    if (affected == 0)
        throw rowGone(table);
}

void TableWriter::deleteRow(Database &database, const TableDef &table, const QStringList &fields,
                            const QVariantList &oldValues, const QVariant &rowId)
{
    QVariantList binds;
    appendKeyValues(table, fields, oldValues, rowId, binds);
    QSqlQuery &q = statement(database, StatementBuilder(table).deleteRows());
    run(q, binds);
    const int affected = q.numRowsAffected();
    q.finish();
    // As in updateRow, no matching row means someone else deleted or changed its key.
    if (affected == 0)
        throw rowGone(table);
}

} // namespace kodal::data
