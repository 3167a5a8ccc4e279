#pragma once

#include "platform/data/PreparedStatement.h"
#include "platform/data/SchemaCatalog.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <unordered_map>
#include <vector>

class QSqlDatabase;

namespace kodal::samples {

// Appends rows to one table through a single prepared INSERT of StatementBuilder, of every column the catalog
// declares,
// so a column the caller does not set is stored as NULL. For a single-row table the row fills in the one row
// the table was made with. Values follow the storage conventions: empty text
// is NULL, dates 'YYYY-MM-DD', times 'HH:MM:SS', logicals 0/1, currency rounded to cents.
//
// Columns are named by string literals; the inserter remembers where each literal's column is, so filling a
// row costs no name look-up after the first one. Only the values that change between rows are bound again.
class BulkInserter
{
public:
    // Prepares the statement. Throws DatabaseError when the catalog has no such table or the statement
    // cannot be prepared.
    BulkInserter(const QSqlDatabase &db, QStringView table);

    BulkInserter(const BulkInserter &) = delete;
    BulkInserter &operator=(const BulkInserter &) = delete;

    // Setters of the row being built. Each throws DatabaseError for a column the table does not have, and
    // text() also for a text longer than the column's entry limit.
    BulkInserter &text(const char *column, const QString &value);
    BulkInserter &date(const char *column, QDate value); // an invalid date is NULL
    BulkInserter &time(const char *column, int secondOfDay);
    BulkInserter &integer(const char *column, qint64 value);
    BulkInserter &real(const char *column, double value);
    BulkInserter &money(const char *column, double value);
    BulkInserter &flag(const char *column, bool value);

    // Appends the row built so far and starts an empty one. Returns the new row's id (the value of an
    // autoincrement key). Throws DatabaseError with the driver's message when the database refuses the row.
    qint64 insert();

    // Rows this inserter appended.
    qint64 rowCount() const { return m_rowCount; }

private:
    int columnIndex(const char *column);
    void put(int index, QVariant value);
    const QString &dateText(QDate value);

    const kodal::data::TableDef *m_table = nullptr;
    kodal::data::PreparedStatement m_statement;
    QList<QVariant> m_values;      // of the row being built
    QList<QVariant> m_bound;       // what the statement holds for each column that is not NULL
    std::vector<char> m_setNow;    // the column was given a value for the row being built
    std::vector<char> m_setBefore; // the column held a value in the previous row, so it must be bound again
    std::unordered_map<const char *, int> m_columnsByLiteral;
    QHash<qint64, QString> m_dateTexts;
    qint64 m_rowCount = 0;
};

} // namespace kodal::samples
