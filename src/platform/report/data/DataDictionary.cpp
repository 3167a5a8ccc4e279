/*
 * Builds a DataDictionary from the rbTable, rbField and rbJoin tables of a database and answers
 * lookups on it. load checks which of the three tables exist and reads each one that is present:
 * tables ordered by name, fields and joins in rowid order. Every row that passes the filters goes
 * to addTable, addField or addJoin. Rows naming a table that offered rejects are dropped, so
 * lookups never see them. All lookups are linear scans with case-insensitive comparison, and the
 * first matching entry wins when names repeat.
 */
#include "platform/report/data/DataDictionary.h"

#include "platform/data/Database.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/data/SqlCommand.h"
#include "platform/report/engine/RowSource.h"

#include <QRegularExpression>
#include <QSqlDatabase>

namespace kodal::report {

namespace {

// The flags are stored as one letter; anything but 'T' (or a spelled-out true) is off.
bool flag(const QVariant &value)
{
    // The value is trimmed first, so " T " counts as on; a null value converts to an empty string
    // and is off.
    const QString text = value.toString().trimmed();
    // Accepts T, True or Y in any letter case, or the digit 1; every other text, F, No and 0 among
    // them, is off.
    return text.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
}

// FieldNames1, FieldNames2 and Operators hold one entry per join field, separated by commas or semicolons.
QStringList list(const QVariant &value)
{
    // Static, so the pattern is compiled once and shared by every call.
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    QStringList items;
    // SkipEmptyParts drops empty pieces but not pieces of spaces only, hence the trimmed check:
    // "A, B;;C; " gives A, B, C.
    for (const QString &item : value.toString().split(separators, Qt::SkipEmptyParts)) {
        if (!item.trimmed().isEmpty())
            items.append(item.trimmed());
    }
    return items;
}

QString text(const QVariantHash &row, const char *column)
{
    // A column the row lacks gives an empty string, the same as a blank cell.
    return row.value(QLatin1String(column)).toString().trimmed();
}

// Tables that hold credentials or rights are never offered, whatever the dictionary tables list: the
// report connection refuses to read them anyway.
bool offered(const QString &table)
{
    // Without an installed catalog only the empty name is refused.
    const data::SchemaCatalog *catalog = data::SchemaCatalog::installed();
    return !table.isEmpty() && !(catalog && catalog->holdsCredentials(table));
}

bool hasTable(const QStringList &tables, const QString &name)
{
    // Matched regardless of case, so a table spelled RBTABLE in the database still counts.
    return tables.contains(name, Qt::CaseInsensitive);
}

} // namespace

DataDictionary DataDictionary::load(data::Database &database)
{
    DataDictionary dictionary;
    try {
        // A database from before the report tables has no dictionary; that is an empty one, not a fault.
        const QStringList tables = database.connection().tables();
        if (hasTable(tables, QStringLiteral("rbTable"))) {
            for (const QVariantHash &row : data::SqlCommand::rows(
                     database,
                     QStringLiteral("SELECT TableName, TableAlias FROM rbTable ORDER BY TableName")))
                if (offered(text(row, "TableName")))
                    dictionary.addTable(text(row, "TableName"), text(row, "TableAlias"));
        }
        // Fields are read whether or not rbTable exists; a field's table need not be listed in
        // rbTable for the field to be kept.
        if (hasTable(tables, QStringLiteral("rbField"))) {
            for (const QVariantHash &row : data::SqlCommand::rows(
                     database,
                     QStringLiteral("SELECT TableName, FieldName, FieldAlias, Selectable, Searchable, "
                                    "Sortable, DataType, AutoSearch, Mandatory FROM rbField "
                                    "ORDER BY rowid"))) {
                DictionaryField field;
                field.table = text(row, "TableName");
                field.field = text(row, "FieldName");
                // A row with no field name, or on a refused table, is dropped before any flag is
                // read.
                if (!offered(field.table) || field.field.isEmpty())
                    continue;
                field.alias = text(row, "FieldAlias");
                // DictionaryField defaults these to true, but flag turns a blank cell into false,
                // so a blank Selectable hides the field.
                field.selectable = flag(row.value(QStringLiteral("Selectable")));
                field.searchable = flag(row.value(QStringLiteral("Searchable")));
                field.sortable = flag(row.value(QStringLiteral("Sortable")));
                field.dataType = text(row, "DataType");
                field.autoSearch = flag(row.value(QStringLiteral("AutoSearch")));
                field.mandatory = flag(row.value(QStringLiteral("Mandatory")));
                dictionary.addField(field);
            }
        }
        if (hasTable(tables, QStringLiteral("rbJoin"))) {
            for (const QVariantHash &row : data::SqlCommand::rows(
                     database,
                     QStringLiteral("SELECT TableName1, TableName2, JoinType, FieldNames1, FieldNames2, "
                                    "Operators FROM rbJoin ORDER BY rowid"))) {
                DictionaryJoin join;
                join.table1 = text(row, "TableName1");
                join.table2 = text(row, "TableName2");
                join.joinType = text(row, "JoinType");
                // Each of the three columns is split on its own by list().
                join.fields1 = list(row.value(QStringLiteral("FieldNames1")));
                join.fields2 = list(row.value(QStringLiteral("FieldNames2")));
                join.operators = list(row.value(QStringLiteral("Operators")));
                // A join is kept only when both of its tables are offered, so no join leads into a
                // credentials table.
                if (offered(join.table1) && offered(join.table2))
                    dictionary.addJoin(join);
            }
        }
    } catch (const data::DatabaseError &e) {
        // A DatabaseError from the table list or from any query becomes a DataError, and the
        // partly filled dictionary is discarded.
        throw DataError(e.message());
    }
    return dictionary;
}

QStringList DataDictionary::tableNames() const
{
    QStringList names;
    for (const auto &t : m_tables)
        names.append(t.first);
    return names;
}

QString DataDictionary::tableAlias(const QString &table) const
{
    for (const auto &t : m_tables) {
        // The first entry wins if rbTable lists a name twice; an empty alias falls back to the
        // name as stored there.
        if (t.first.compare(table, Qt::CaseInsensitive) == 0)
            return t.second.isEmpty() ? t.first : t.second;
    }
    // An unknown table comes back as given, so callers always get something to show.
    return table;
}

QList<DictionaryField> DataDictionary::fields(const QString &table) const
{
    QList<DictionaryField> result;
    for (const DictionaryField &f : m_fields) {
        if (f.table.compare(table, Qt::CaseInsensitive) == 0)
            result.append(f);
    }
    return result;
}

// Returns a pointer into m_fields; it holds only while the list is unchanged, since addField may
// move the entries.
const DictionaryField *DataDictionary::field(const QString &table, const QString &name) const
{
    for (const DictionaryField &f : m_fields) {
        if (f.table.compare(table, Qt::CaseInsensitive) == 0 &&
            f.field.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

QList<DictionaryField> DataDictionary::fieldsNamed(const QString &name) const
{
    QList<DictionaryField> result;
    for (const DictionaryField &f : m_fields) {
        if (f.field.compare(name, Qt::CaseInsensitive) == 0)
            result.append(f);
    }
    return result;
}

// The join comes back as declared, so whether its table1 is `a` or `b` must be read from the
// result.
const DictionaryJoin *DataDictionary::join(const QString &a, const QString &b) const
{
    for (const DictionaryJoin &j : m_joins) {
        const bool forward =
            j.table1.compare(a, Qt::CaseInsensitive) == 0 && j.table2.compare(b, Qt::CaseInsensitive) == 0;
        const bool backward =
            j.table1.compare(b, Qt::CaseInsensitive) == 0 && j.table2.compare(a, Qt::CaseInsensitive) == 0;
        if (forward || backward)
            return &j;
    }
    return nullptr;
}

void DataDictionary::addTable(const QString &table, const QString &alias)
{
    // Duplicates are appended, not merged; lookups then see only the first.
    m_tables.append({table, alias});
}

void DataDictionary::addField(const DictionaryField &field)
{
    m_fields.append(field);
}

void DataDictionary::addJoin(const DictionaryJoin &join)
{
    m_joins.append(join);
}

} // namespace kodal::report
