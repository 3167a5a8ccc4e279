/*
 * Keeps running sums, counts, minima and maxima per calculation component, each with a committed
 * accumulator and a pending one for the row whose band is not yet placed. Rows go into pending,
 * and commit merges pending into committed. Resets clear only committed, so a held-back row
 * survives a group or page reset and lands in the new run at the next commit. value shows
 * committed plus, by default, pending.
 */
#include "platform/report/engine/Calculations.h"

#include "platform/report/engine/ValueFormat.h"

#include <QDate>

namespace kodal::report {

namespace {

bool isNull(const QVariant &v)
{
    // Invalid, null and empty-text values all count as missing, so an empty field neither adds to
    // a count nor moves a minimum.
    if (!v.isValid() || v.isNull())
        return true;
    const QString *text = heldText(v);
    return text && text->isEmpty();
}

// Numbers compare as numbers, dates as dates, the rest as text.
bool less(const QVariant &a, const QVariant &b)
{
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

} // namespace

void Accumulator::add(const QVariant &value)
{
    if (isNull(value))
        return;
    ++m_count;
    if (m_function == CalcFunction::Sum || m_function == CalcFunction::Average)
        m_sum += value.toDouble();
    // The comparison is strict, so on a tie the value seen first stays.
    if (m_function == CalcFunction::Minimum && (!m_min.isValid() || less(value, m_min)))
        m_min = value;
    if (m_function == CalcFunction::Maximum && (!m_max.isValid() || less(m_max, value)))
        m_max = value;
}

void Accumulator::merge(const Accumulator &other)
{
    // Sum and count are merged whatever the function, since Average needs both and the other
    // functions ignore what they do not use.
    m_sum += other.m_sum;
    m_count += other.m_count;
    if (other.m_min.isValid() && (!m_min.isValid() || less(other.m_min, m_min)))
        m_min = other.m_min;
    if (other.m_max.isValid() && (!m_max.isValid() || less(m_max, other.m_max)))
        m_max = other.m_max;
}

void Accumulator::clear()
{
    m_sum = 0;
    m_count = 0;
    // Most calculations never set these: leaving them alone spares destroying and making a QVariant per row.
    if (m_min.isValid())
        m_min = QVariant();
    if (m_max.isValid())
        m_max = QVariant();
}

QVariant Accumulator::value() const
{
    switch (m_function) {
    case CalcFunction::Sum:
        return m_sum;
    case CalcFunction::Count:
        return m_count;
    case CalcFunction::Average:
        return m_count > 0 ? QVariant(m_sum / double(m_count)) : QVariant();
    case CalcFunction::Minimum:
        return m_min;
    case CalcFunction::Maximum:
        return m_max;
    }
    return {};
}

void Calculations::add(const Component &calc, int groupLevel)
{
    // A calculation added twice keeps its first entry and group level; entries are never removed,
    // so the stored positions stay valid.
    if (m_index.contains(&calc))
        return;
    m_index.insert(&calc, int(m_entries.size()));
    m_entries.push_back(
        Entry{&calc, groupLevel, Accumulator(calc.calcFunction), Accumulator(calc.calcFunction)});
}

void Calculations::commit()
{
    if (!m_hasPending)
        return;
    for (Entry &e : m_entries) {
        e.committed.merge(e.pending);
        e.pending.clear();
    }
    m_hasPending = false;
}

void Calculations::resetGroups(int level)
{
    for (Entry &e : m_entries) {
        // A break at level 1 clears entries at levels 1, 2 and deeper but not 0; entries with no
        // group (-1) are never cleared here.
        if (e.calc->resetScope == ResetScope::Group && e.groupLevel >= level)
            e.committed.clear();
    }
}

void Calculations::resetPage()
{
    for (Entry &e : m_entries) {
        if (e.calc->resetScope == ResetScope::Page)
            e.committed.clear();
    }
}

QVariant Calculations::value(const Component &calc, bool withPending) const
{
    const auto it = m_index.find(&calc);
    if (it == m_index.end())
        return {};
    const Entry &e = m_entries[size_t(*it)];
    // Works on a copy, so asking for a value never folds the pending row in.
    Accumulator shown = e.committed;
    if (withPending)
        shown.merge(e.pending);
    return shown.value();
}

} // namespace kodal::report
