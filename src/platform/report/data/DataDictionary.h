#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kodal::data {
class Database;
}

// The tables, fields and joins users may report on, as the dictionary tables `rbTable`, `rbField` and
// `rbJoin` list them. Names are matched without regard to letter case.
namespace kodal::report {

struct DictionaryField
{
    QString table;
    QString field;
    QString alias; // the name users see
    bool selectable = true;
    bool searchable = true;
    bool sortable = true;
    QString dataType; // "String", "Integer", "Float", "Currency", "Date", "Time", "DateTime", "Boolean",
                      // "Memo", "Blob"
    bool autoSearch = false;
    bool mandatory = false;
};

struct DictionaryJoin
{
    QString table1;
    QString table2;
    QString joinType; // "Inner" or "Left Outer"
    QStringList fields1;
    QStringList fields2;
    QStringList operators; // one per field pair, "=" by default
};

class DataDictionary
{
public:
    // Reads the three dictionary tables of `database` (missing tables give an empty dictionary). Throws
    // DataError with the database's message.
    static DataDictionary load(data::Database &database);

    QStringList tableNames() const;
    QString tableAlias(const QString &table) const;
    QList<DictionaryField> fields(const QString &table) const;
    const DictionaryField *field(const QString &table, const QString &field) const;
    // The fields of that name in any table.
    QList<DictionaryField> fieldsNamed(const QString &field) const;
    // The join the dictionary declares between two tables (in either order), or null.
    const DictionaryJoin *join(const QString &table1, const QString &table2) const;

    void addTable(const QString &table, const QString &alias);
    void addField(const DictionaryField &field);
    void addJoin(const DictionaryJoin &join);

private:
    QList<QPair<QString, QString>> m_tables;
    QList<DictionaryField> m_fields;
    QList<DictionaryJoin> m_joins;
};

} // namespace kodal::report
