#pragma once

#include "platform/data/FieldType.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>

#include <memory>
#include <optional>

class QSqlQuery;

namespace kodal::data {

class Database;

// Reads the rows of an ad-hoc SELECT one at a time, by column name. A column the installed catalog declares
// in a table the statement names comes converted from its stored form through its field type, as a
// dataset's field gives it: a date as a QDate, a logical as a bool, a currency rounded, empty text as a
// null value. Any other column (an expression, COUNT(*), an alias) comes as stored. Values are bound, never
// pasted into the text. The statement is finished when the reader goes, so no forgotten reader keeps a
// read transaction open.
class RowReader
{
public:
    // Runs the statement. Throws DatabaseError with the driver's message.
    RowReader(Database &database, const QString &sql, const QVariantList &values = {});
    ~RowReader();
    Q_DISABLE_COPY_MOVE(RowReader)

    // Moves to the next row (the first at the first call); false after the last.
    bool next();

    // The current row's value of a column named as the result names it (case-insensitive). Throws
    // DatabaseError (NotFound) for a column the statement does not return.
    QVariant value(QStringView column) const;
    QVariant value(int index) const;
    // The current row, by column name.
    QVariantHash row() const;

    int columnCount() const { return int(m_names.size()); }
    const QStringList &columnNames() const { return m_names; }

    // Every row of a SELECT, read at once: for the short results of look-ups, not for walking a table.
    static QList<QVariantHash> all(Database &database, const QString &sql, const QVariantList &values = {});

private:
    std::unique_ptr<QSqlQuery> m_query;
    QStringList m_names;
    QList<std::optional<FieldType>> m_types;
};

} // namespace kodal::data
