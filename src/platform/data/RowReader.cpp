/*
 * Runs a SELECT once through QSqlQuery and serves its rows forward. Each value whose result column
 * matches a catalog column by name (ignoring case), in a table the text names, is converted
 * through Field::fromStorage. The constructor prepares, binds and runs the statement and works out
 * the column names and types. next, value and row then read the current row, and the destructor
 * finishes the query.
 */
#include "platform/data/RowReader.h"

#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/QueryText.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kodal::data {

RowReader::RowReader(Database &database, const QString &sql, const QVariantList &values)
    : m_query(std::make_unique<QSqlQuery>(database.connection()))
{
    m_query->setForwardOnly(true);
    if (!m_query->prepare(sql))
        throw DatabaseError::fromSql(m_query->lastError());
    // Values bind by position: the first value goes to the first placeholder, and so on.
    for (qsizetype i = 0; i < values.size(); ++i)
        m_query->bindValue(int(i), values.at(i));
    if (!m_query->exec())
        throw DatabaseError::fromSql(m_query->lastError());
    // A result column gets the type of any catalog column with the same name, so an alias or
    // expression that shares a catalog column's name is converted too.
    const QList<ColumnDef> known = detail::catalogColumns(sql);
    const QSqlRecord record = m_query->record();
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        m_names.append(name);
        const auto def = std::find_if(known.cbegin(), known.cend(), [&name](const ColumnDef &c) {
            return c.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        m_types.append(def == known.cend() ? std::nullopt : std::optional<FieldType>(def->type));
    }
}

RowReader::~RowReader()
{
    m_query->finish();
}

bool RowReader::next()
{
    return m_query->next();
}

QVariant RowReader::value(int index) const
{
    const QVariant stored = m_query->value(index);
    // QList::value gives nullopt for an index past the columns, so such a value comes back as
    // QSqlQuery returns it.
    const std::optional<FieldType> type = m_types.value(index);
    return type ? Field::fromStorage(*type, stored) : stored;
}

QVariant RowReader::value(QStringView column) const
{
    for (int i = 0; i < int(m_names.size()); ++i) {
        if (m_names.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return value(i);
    }
    throw DatabaseError(DatabaseError::Kind::NotFound,
                        QStringLiteral("The statement returns no column %1.").arg(column.toString()),
                        column.toString());
}

QVariantHash RowReader::row() const
{
    QVariantHash values;
    // Keys are the result's column names, so when two columns share a name the later column's
    // value wins.
    for (int i = 0; i < int(m_names.size()); ++i)
        values.insert(m_names.at(i), value(i));
    return values;
}

QList<QVariantHash> RowReader::all(Database &database, const QString &sql, const QVariantList &values)
{
    RowReader reader(database, sql, values);
    QList<QVariantHash> rows;
    while (reader.next())
        rows.append(reader.row());
    return rows;
}

} // namespace kodal::data
