#pragma once

// The small builders the table declarations are written with: columns by type, indexes, tables.

#include "schema/KodalSchema.h"

#include <initializer_list>

namespace kodal::schema::build {

using data::ColumnDef;
using data::FieldType;
using data::IndexDef;
using data::IndexField;
using data::TableDef;

using Columns = QList<ColumnDef>;

inline ColumnDef column(const QString &name, FieldType type, int size = 0, const QString &label = {})
{
    return ColumnDef{name, type, size, false, label};
}

inline ColumnDef text(const QString &name, int size, const QString &label = {})
{
    return column(name, FieldType::Text, size, label);
}

// clang-format off
inline ColumnDef memo(const QString &name) { return column(name, FieldType::Memo); }
inline ColumnDef date(const QString &name, const QString &label = {}) { return column(name, FieldType::Date, 0, label); }
inline ColumnDef time(const QString &name) { return column(name, FieldType::Time); }
inline ColumnDef dateTime(const QString &name) { return column(name, FieldType::DateTime); }
inline ColumnDef integer(const QString &name) { return column(name, FieldType::Integer); }
inline ColumnDef smallInt(const QString &name) { return column(name, FieldType::SmallInt); }
inline ColumnDef autoInc(const QString &name) { return column(name, FieldType::AutoInc); }
inline ColumnDef number(const QString &name) { return column(name, FieldType::Float); }
inline ColumnDef money(const QString &name) { return column(name, FieldType::Currency); }
inline ColumnDef logical(const QString &name) { return column(name, FieldType::Boolean); }
inline ColumnDef blob(const QString &name) { return column(name, FieldType::Blob); }
// clang-format on

inline ColumnDef required(ColumnDef c)
{
    c.required = true;
    return c;
}

inline ColumnDef labelled(ColumnDef c, const QString &label)
{
    c.label = label;
    return c;
}

// Every table that belongs to an employee or applicant carries the person's SSN.
inline ColumnDef ssn()
{
    return text(QStringLiteral("SSN"), 20);
}

// Several columns of one type whose names share a pattern: makeColumns(money, {"EOCost", "ESCost"}).
inline Columns makeColumns(ColumnDef (*make)(const QString &), std::initializer_list<const char *> names)
{
    Columns result;
    for (const char *name : names)
        result.append(make(QString::fromLatin1(name)));
    return result;
}

// The user-defined fields UserFld1.. : first `texts` text columns of `size`, then `dates` date columns.
inline Columns userFields(int texts, int size, int dates = 0)
{
    Columns result;
    for (int i = 1; i <= texts + dates; ++i) {
        const QString name = QStringLiteral("UserFld%1").arg(i);
        result.append(i <= texts ? text(name, size) : date(name));
    }
    return result;
}

// One figure per leave type: leaveFigures("Begin%1") gives BeginVacation, BeginSick, ...
inline Columns leaveFigures(const QString &pattern)
{
    Columns result;
    for (const char *type : {"Vacation", "Sick", "Personal", "Other"})
        result.append(number(pattern.arg(QLatin1String(type))));
    return result;
}

// An index; a field written "Name DESC" runs newest (or largest) first, one written "Name COLLATE NOCASE"
// compares text without case.
inline IndexDef index(const QString &name, const QStringList &fields, bool unique = false)
{
    IndexDef def{name, {}, unique};
    for (QString field : fields) {
        const bool descending = field.endsWith(QLatin1String(" DESC"));
        if (descending)
            field.chop(5);
        const bool noCase = field.endsWith(QLatin1String(" COLLATE NOCASE"));
        if (noCase)
            field.chop(15);
        def.fields.append(IndexField{field, descending, noCase});
    }
    return def;
}

// A history's date index: newest first, and of rows on one date (and time) the one written last first, so
// the first row is the latest in the list and in the employee record that mirrors it alike.
inline IndexDef historyIndex(const QString &name, const QStringList &fields)
{
    IndexDef def = index(name, fields);
    def.lastWrittenFirst = true;
    return def;
}

inline IndexDef uniqueIndex(const QString &name, const QStringList &fields)
{
    return index(name, fields, true);
}

// Detail rows are fetched per person, so every table with an SSN but without a key starting with it gets one.
inline IndexDef ssnIndex()
{
    return index(QStringLiteral("SSN"), {QStringLiteral("SSN")});
}

inline TableDef table(const QString &name, Columns columns, const QStringList &primaryKey = {},
                      const QList<IndexDef> &indexes = {})
{
    for (ColumnDef &c : columns) {
        if (c.type != FieldType::AutoInc && primaryKey.contains(c.name))
            c.required = true;
    }
    return TableDef{name, std::move(columns), primaryKey, indexes};
}

} // namespace kodal::schema::build
