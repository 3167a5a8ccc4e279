/*
 * Wraps one prepared statement for a schema table and builds its rows by column name. The setters
 * convert each value to its stored form and stage it in m_values, marking the column in m_setNow.
 * insert binds only what differs from the previous row, executes, and clears the marks for the
 * next row, so any column a row does not set is written as NULL. Unknown tables and columns and
 * text longer than a column's size throw DatabaseError.
 */
#include "BulkInserter.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/StatementBuilder.h"

#include <QStringList>

#include <cmath>

using kodal::data::DatabaseError;
using kodal::data::SchemaCatalog;

namespace kodal::samples {

namespace {

const kodal::data::TableDef &tableOf(QStringView table)
{
    if (const auto *def = SchemaCatalog::instance().table(table))
        return *def;
    throw DatabaseError(DatabaseError::Kind::NotFound,
                        QStringLiteral("The schema has no table %1.").arg(table.toString()));
}

// A single-row table is made with its row, which a second one would violate: its "row" fills that one.
QString rowStatement(const kodal::data::TableDef &table)
{
    const kodal::data::StatementBuilder statements(table);
    return table.singleRow ? statements.updateEveryRow() : statements.insert();
}

} // namespace

BulkInserter::BulkInserter(const QSqlDatabase &db, QStringView table)
    : m_table(&tableOf(table)),
      m_statement(db, rowStatement(*m_table),
                  QStringLiteral("Cannot write a row of table %1.").arg(m_table->name))
{
    // m_setNow marks the columns set for the row being built and m_setBefore those set in the
    // previous row; m_bound holds the values last bound.
    const auto count = m_table->columns.size();
    m_values.resize(count);
    m_bound.resize(count);
    m_setNow.assign(count, 0);
    m_setBefore.assign(count, 0);
    // Bound values stay with the statement between executions: columns never set are bound to NULL once.
    for (int i = 0; i < count; ++i)
        m_statement.bind(i, QVariant());
}

// Caches each column lookup by its literal; a name the table lacks throws NotFound with the column
// as detail.
int BulkInserter::columnIndex(const char *column)
{
    const auto found = m_columnsByLiteral.find(column);
    if (found != m_columnsByLiteral.end())
        return found->second;
    const int index = m_table->columnIndex(QString::fromLatin1(column));
    if (index < 0)
        throw DatabaseError(
            DatabaseError::Kind::NotFound,
            QStringLiteral("Table %1 has no column %2.").arg(m_table->name, QLatin1String(column)),
            QString::fromLatin1(column));
    m_columnsByLiteral.emplace(column, index);
    return index;
}

void BulkInserter::put(int index, QVariant value)
{
    m_values[index] = std::move(value);
    m_setNow[index] = 1;
}

BulkInserter &BulkInserter::text(const char *column, const QString &value)
{
    const int index = columnIndex(column);
    if (value.isEmpty())
        return *this; // empty text is stored as NULL, which the row already holds
    // A size of zero or less means no limit; otherwise e.g. an 11-character value for a
    // 10-character column throws Validation.
    const int limit = m_table->columns.at(index).size;
    if (limit > 0 && value.size() > limit)
        throw DatabaseError(DatabaseError::Kind::Validation,
                            QStringLiteral("The value \"%1\" is longer than the %2 characters of %3.%4.")
                                .arg(value)
                                .arg(limit)
                                .arg(m_table->name, QLatin1String(column)),
                            QString::fromLatin1(column));
    put(index, value);
    return *this;
}

// Caches the ISO text of each date by Julian day, so rows sharing a date reuse one string.
const QString &BulkInserter::dateText(QDate value)
{
    auto found = m_dateTexts.find(value.toJulianDay());
    if (found == m_dateTexts.end())
        found = m_dateTexts.insert(value.toJulianDay(), value.toString(Qt::ISODate));
    return found.value();
}

BulkInserter &BulkInserter::date(const char *column, QDate value)
{
    const int index = columnIndex(column);
    // An invalid date leaves the column unset, hence NULL.
    if (value.isValid())
        put(index, dateText(value));
    return *this;
}

BulkInserter &BulkInserter::time(const char *column, int secondOfDay)
{
    const int index = columnIndex(column);
    // Formats as HH:MM:SS with two digits per field, e.g. 45296 gives 12, 754 % 60 = 34 and 56, so
    // "12:34:56"; meant for seconds within one day.
    const int hour = secondOfDay / 3600;
    const int minute = secondOfDay / 60 % 60;
    const int second = secondOfDay % 60;
    const char digits[] = {char('0' + hour / 10),   char('0' + hour % 10),   ':',
                           char('0' + minute / 10), char('0' + minute % 10), ':',
                           char('0' + second / 10), char('0' + second % 10)};
    put(index, QString::fromLatin1(digits, sizeof digits));
    return *this;
}

BulkInserter &BulkInserter::integer(const char *column, qint64 value)
{
    put(columnIndex(column), value);
    return *this;
}

BulkInserter &BulkInserter::real(const char *column, double value)
{
    put(columnIndex(column), value);
    return *this;
}

BulkInserter &BulkInserter::money(const char *column, double value)
{
    // Rounds to cents, e.g. 19.999 becomes round(1999.9) / 100 = 20.00.
    put(columnIndex(column), std::round(value * 100.0) / 100.0);
    return *this;
}

BulkInserter &BulkInserter::flag(const char *column, bool value)
{
    // Flags are stored as the integers 1 and 0.
    put(columnIndex(column), value ? 1 : 0);
    return *this;
}

qint64 BulkInserter::insert()
{
    // Binding through Qt costs far more than comparing, and consecutive rows share many values.
    const auto count = m_values.size();
    // A column set now is rebound when the previous row left it unset or when its type or value
    // changed, the type check making int 1 and double 1.0 count as different. A column set before
    // but not now is rebound to NULL, and one unset in both keeps its NULL.
    for (int i = 0; i < count; ++i) {
        if (m_setNow[i]) {
            QVariant &bound = m_bound[i];
            if (!m_setBefore[i] || bound.metaType() != m_values[i].metaType() || bound != m_values[i]) {
                bound = m_values[i];
                m_statement.bind(i, bound);
            }
        } else if (m_setBefore[i]) {
            m_statement.bind(i, QVariant());
        }
    }
    m_statement.exec();
    ++m_rowCount;
    // This row's marks become the previous row's, and the fresh marks start empty for the next
    // row.
    m_setBefore.swap(m_setNow);
    std::fill(m_setNow.begin(), m_setNow.end(), 0);
    // Returns the id the driver reports for the row just executed.
    return m_statement.lastInsertId();
}

} // namespace kodal::samples
