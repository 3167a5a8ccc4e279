/*
 * Builds the SQL text for one catalog table without preparing or running anything. Every statement
 * starts from columnNames, which maps a caller's column list to the catalog's spelling (every
 * column when the list is empty) and throws NotFound for an unknown one. Each name is then quoted
 * and paired with its named parameter. update and deleteRows share keyCondition, which falls back
 * to the row id when the table declares no key. fillUpdateObject combines update, insert and
 * deleteRows into an update object.
 */
#include "platform/data/StatementBuilder.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/UpdateSql.h"

namespace kodal::data {

namespace {

// The returned reference points into the installed catalog, and the builder keeps it as a pointer.
const TableDef &catalogTable(QStringView nameOrFile)
{
    if (const TableDef *def = SchemaCatalog::instance().table(nameOrFile))
        return *def;
    throw DatabaseError(DatabaseError::Kind::NotFound,
                        QStringLiteral("Table '%1' does not exist.").arg(nameOrFile.toString()));
}

} // namespace

StatementBuilder::StatementBuilder(QStringView nameOrFile) : m_table(&catalogTable(nameOrFile)) {}

QString StatementBuilder::quoted(QStringView identifier)
{
    QString q = identifier.toString();
    // Doubling an embedded double quote is SQL's escape inside a quoted identifier: a"b becomes
    // "a""b", so a name cannot end the quoting early.
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString StatementBuilder::equals(QStringView column, const QString &parameter)
{
    return quoted(column) + QLatin1String(" = ") + parameter;
}

// The catalog's spelling of each column, so that a caller's "ssn" binds ":SSN" like everyone else's.
QStringList StatementBuilder::columnNames(const QStringList &columns) const
{
    QStringList names;
    // An empty list means every column in declared order; no lookup is done, so this branch cannot
    // throw.
    if (columns.isEmpty()) {
        for (const ColumnDef &c : m_table->columns)
            names.append(c.name);
        return names;
    }
    for (const QString &column : columns) {
        const ColumnDef *def = m_table->column(column);
        // An unknown column throws NotFound and passes the caller's spelling along with the
        // message.
        if (!def)
            throw DatabaseError(
                DatabaseError::Kind::NotFound,
                QStringLiteral("Field '%1' of table %2 does not exist.").arg(column, m_table->name), column);
        names.append(def->name);
    }
    return names;
}

QString StatementBuilder::select(const QStringList &columns, const QString &rowIdAlias) const
{
    QStringList items;
    for (const QString &name : columnNames(columns))
        items.append(quoted(name));
    // The alias is appended as given, without quoting, so it must already be a plain identifier.
    if (!rowIdAlias.isEmpty())
        items.append(QLatin1String("rowid AS ") + rowIdAlias);
    return QStringLiteral("SELECT %1 FROM %2").arg(items.join(QLatin1String(", ")), tableSql());
}

QString StatementBuilder::orderBy(const QList<IndexField> &fields, bool rowIdLast, bool rowIdDescending)
{
    QStringList items;
    for (const IndexField &f : fields)
        items.append(quoted(f.name) + (f.descending ? QStringLiteral(" DESC") : QString()));
    if (rowIdLast)
        items.append(rowIdDescending ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
    // With no fields and no row id this gives an empty string, not a bare "ORDER BY".
    return items.isEmpty() ? QString() : QLatin1String("ORDER BY ") + items.join(QLatin1String(", "));
}

QString StatementBuilder::insert(const QStringList &columns) const
{
    QStringList names, parameters;
    for (const QString &name : columnNames(columns)) {
        names.append(quoted(name));
        // The parameters come in the same order as the columns, which is what a caller binding by
        // position relies on.
        parameters.append(parameter(name));
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(tableSql(), names.join(QLatin1String(", ")), parameters.join(QLatin1String(", ")));
}

QString StatementBuilder::assignments(const QStringList &columns) const
{
    QStringList sets;
    for (const QString &name : columnNames(columns))
        sets.append(equals(name, parameter(name)));
    return sets.join(QLatin1String(", "));
}

QString StatementBuilder::keyCondition(const QStringList &keyColumns) const
{
    // The caller's key columns win, then the table's primary key. With neither, the row is found
    // by its row id, which the caller binds to rowIdParameter.
    const QStringList keys = keyColumns.isEmpty() ? m_table->primaryKey : keyColumns;
    if (keys.isEmpty())
        return QLatin1String("rowid = ") + rowIdParameter;
    QStringList parts;
    for (const QString &name : columnNames(keys))
        parts.append(equals(name, oldParameter(name)));
    return parts.join(QLatin1String(" AND "));
}

QString StatementBuilder::update(const QStringList &columns, const QStringList &keyColumns) const
{
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
        .arg(tableSql(), assignments(columns), keyCondition(keyColumns));
}

QString StatementBuilder::updateEveryRow(const QStringList &columns) const
{
    // There is no WHERE, so every row is set.
    return QStringLiteral("UPDATE %1 SET %2").arg(tableSql(), assignments(columns));
}

QString StatementBuilder::deleteRows(const QStringList &keyColumns) const
{
    return QStringLiteral("DELETE FROM %1 WHERE %2").arg(tableSql(), keyCondition(keyColumns));
}

QString StatementBuilder::deleteEveryRow() const
{
    return QLatin1String("DELETE FROM ") + tableSql();
}

void StatementBuilder::fillUpdateObject(UpdateSql &update, const QStringList &columns) const
{
    // this-> is needed because the parameter named update hides the member function.
    update.modifySql = QStringList{this->update(columns)};
    update.insertSql = QStringList{insert(columns)};
    // The delete always finds the row by the table's key, whatever columns were given.
    update.deleteSql = QStringList{deleteRows()};
}

} // namespace kodal::data
