#pragma once

#include <QString>
#include <QStringList>

#include <map>

namespace kodal::samples {

class BulkInserter;

// The pick lists of the samples database, by list name (the ItemLink of Lookups). The generator draws every
// pick-list value it stores from these lists, so each value a row holds is also an item of its list.
class SamplePickLists
{
public:
    // Every list a lookup box uses, filled with its sample items.
    SamplePickLists();

    // The items of a list, in the order they were added. Throws std::out_of_range for a list that does not
    // exist, which is a mistake of the generator.
    const QStringList &values(const char *list) const;

    // Adds an item to a list (creating the list) unless the list already holds it.
    void add(const char *list, const QString &item);

    // Writes one Lookups row per item of every list.
    void write(BulkInserter &lookups) const;

private:
    void addAll(const char *list, const QStringList &items);

    std::map<QString, QStringList> m_lists;
};

} // namespace kodal::samples
