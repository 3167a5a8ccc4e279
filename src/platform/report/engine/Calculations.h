#pragma once

#include "platform/report/model/ReportTemplate.h"

#include <QHash>
#include <QVariant>

#include <vector>

// The running values of a report's calculations (sum, count, minimum, maximum, average of a field), each
// started again at its reset: a group's break, a new page, or never.
namespace kodal::report {

class Accumulator
{
public:
    explicit Accumulator(CalcFunction function = CalcFunction::Sum) : m_function(function) {}
    // A null value is not counted; Count of no field counts rows (the caller passes a non-null value).
    void add(const QVariant &value);
    void merge(const Accumulator &other);
    void clear();
    // Sum and Count are 0 over no rows; the others are null.
    QVariant value() const;

private:
    CalcFunction m_function;
    double m_sum = 0;
    qint64 m_count = 0;
    QVariant m_min;
    QVariant m_max;
};

// The calculations of one row stream (the main rows, or one run of a sub-report). A row's values are held
// back until its band is on a page (`commit`), so the footer of a page that the band left shows the page's
// own rows.
class Calculations
{
public:
    // `groupLevel` gives a group's level (0 = outermost) by name, -1 for none.
    void add(const Component &calc, int groupLevel);
    bool isEmpty() const { return m_entries.empty(); }

    // Adds the current row: `field(calc)` is the row's value of the field of `calc`.
    template <typename FieldFn> void addRow(FieldFn field)
    {
        for (Entry &e : m_entries)
            e.pending.add(e.calc->dataField.isEmpty() ? QVariant(1) : field(*e.calc));
        m_hasPending = true;
    }
    void commit();
    // Starts again the calculations reset by a break of group `level` or any group inside it.
    void resetGroups(int level);
    void resetPage();

    // The value shown by `calc` now, the held-back row included unless `withPending` is off (the footer of a
    // page the row's band did not fit on); invalid when `calc` is not one of these.
    QVariant value(const Component &calc, bool withPending = true) const;
    bool contains(const Component &calc) const { return m_index.contains(&calc); }

private:
    struct Entry
    {
        const Component *calc = nullptr;
        int groupLevel = -1;
        Accumulator committed;
        Accumulator pending;
    };
    std::vector<Entry> m_entries;
    QHash<const Component *, int> m_index;
    bool m_hasPending = false;
};

} // namespace kodal::report
