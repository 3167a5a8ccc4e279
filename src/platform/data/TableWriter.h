#pragma once

#include "platform/data/Dataset.h"
#include "platform/data/SchemaCatalog.h"

#include <QHash>
#include <QSqlQuery>

namespace kodal::data {

class Database;

// Writes single rows of one catalog table through the insert, update and delete statements of
// StatementBuilder, prepared once per text and reused. Values are bound, converted to storage form.
class TableWriter
{
public:
    TableWriter() = default;

    // `fields` maps each value position to its column (the dataset's fields, in order).
    void write(Database &database, const TableDef &table, const QStringList &fields, UpdateKind kind,
               const QVariantList &oldValues, QVariantList &newValues, QVariant &rowId);

    void clear() { m_statements.clear(); }

private:
    QSqlQuery &statement(Database &database, const QString &sql);
    void insertRow(Database &database, const TableDef &table, const QStringList &fields, QVariantList &newValues,
                   QVariant &rowId);
    void updateRow(Database &database, const TableDef &table, const QStringList &fields,
                   const QVariantList &oldValues, const QVariantList &newValues, const QVariant &rowId);
    void deleteRow(Database &database, const TableDef &table, const QStringList &fields,
                   const QVariantList &oldValues, const QVariant &rowId);
    void appendKeyValues(const TableDef &table, const QStringList &fields, const QVariantList &oldValues,
                         const QVariant &rowId, QVariantList &binds) const;

    QHash<QString, QSqlQuery> m_statements;
};

} // namespace kodal::data
