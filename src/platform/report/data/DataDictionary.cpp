#include "platform/report/data/DataDictionary.h"

// Stand-in bodies; the data work fills them in.
namespace kodal::report {

DataDictionary DataDictionary::load(data::Database &)
{
    return {};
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
        if (t.first.compare(table, Qt::CaseInsensitive) == 0)
            return t.second.isEmpty() ? t.first : t.second;
    }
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

const DictionaryField *DataDictionary::field(const QString &table, const QString &name) const
{
    for (const DictionaryField &f : m_fields) {
        if (f.table.compare(table, Qt::CaseInsensitive) == 0 && f.field.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

const DictionaryJoin *DataDictionary::join(const QString &a, const QString &b) const
{
    for (const DictionaryJoin &j : m_joins) {
        const bool forward = j.table1.compare(a, Qt::CaseInsensitive) == 0 && j.table2.compare(b, Qt::CaseInsensitive) == 0;
        const bool backward = j.table1.compare(b, Qt::CaseInsensitive) == 0 && j.table2.compare(a, Qt::CaseInsensitive) == 0;
        if (forward || backward)
            return &j;
    }
    return nullptr;
}

void DataDictionary::addTable(const QString &table, const QString &alias)
{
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
