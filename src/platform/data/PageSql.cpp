/*
 * Builds the ORDER BY clause and the WHERE conditions for keyset paging over a list of order
 * columns. later() builds the "comes after" condition recursively, one column at a time, and names
 * the placeholder for column i as the prefix followed by i. after() joins a start condition
 * (:kodal_s) with a bound condition (:kodal_b), and the bound condition is later() in the reverse
 * direction. Only non-null key values get bindings, because a NULL key is written as IS NULL and
 * has no placeholder.
 */
#include "platform/data/PageSql.h"

#include "platform/data/StatementBuilder.h"

namespace kodal::data {

QString PageSql::column(int i) const
{
    return StatementBuilder::quoted(m_order.at(i).name);
}

QString PageSql::orderBy(bool backward) const
{
    QStringList items;
    for (int i = 0; i < m_order.size(); ++i)
        items.append(column(i) + (descending(i, backward) ? QStringLiteral(" DESC") : QString()));
    return QStringLiteral("ORDER BY ") + items.join(QLatin1String(", "));
}

// "The row comes after `key` in columns i.. once the columns before i are equal."
QString PageSql::later(int i, const QVariantList &key, const QString &prefix, bool backward) const
{
    const QString c = column(i);
    const QString p = prefix + QString::number(i);
    const bool desc = descending(i, backward);
    const bool null = key.value(i).isNull();
    // At the last column a non-null key needs a strict comparison; with a NULL key, rest becomes
    // "0", so only rows with a non-null value count as later.
    if (i == m_order.size() - 1 && !null)
        return c + (desc ? QStringLiteral(" < ") : QStringLiteral(" > ")) + p;
    const QString rest = i + 1 < m_order.size() ? later(i + 1, key, prefix, backward) : QStringLiteral("0");
    if (!desc && !null)
        return QStringLiteral("(%1 > %2 OR (%1 = %2 AND %3))").arg(c, p, rest);
    if (!desc)
        return QStringLiteral("(%1 IS NOT NULL OR (%1 IS NULL AND %2))").arg(c, rest);
    if (!null)
        return QStringLiteral("(%1 < %2 OR %1 IS NULL OR (%1 = %2 AND %3))").arg(c, p, rest);
    // Under a descending NULL key, only other NULL rows can follow, decided by the following
    // columns.
    return QStringLiteral("(%1 IS NULL AND %2)").arg(c, rest);
}

QList<PageSql::Condition> PageSql::after(const QVariantList &start, const QVariantList &bound,
                                         bool backward) const
{
    QList<Condition> parts;
    const QString s = QStringLiteral(":kodal_s");
    if (start.isEmpty()) {
        parts.append(Condition{});
    } else if (m_order.size() == 1) {
        parts.append(Condition{later(0, start, s, backward), {}});
    } else {
        // The first column alone bounds the range, so that the index on the order is searched, not scanned.
        const QString c = column(0);
        const QString rest = later(1, start, s, backward);
        const bool desc = descending(0, backward);
        // A NULL first key: the NULL rows form one part, and in ascending order all non-null rows
        // follow as a second part.
        if (start.at(0).isNull()) {
            parts.append(Condition{QStringLiteral("%1 IS NULL AND %2").arg(c, rest), {}});
            if (!desc)
                parts.append(Condition{c + QStringLiteral(" IS NOT NULL"), {}});
        } else {
            // The c >= key term repeats what the OR already implies, so the first column bounds
            // the range by itself.
            parts.append(Condition{QStringLiteral("%1 %2 %3 AND (%1 %4 %3 OR (%1 = %3 AND %5))")
                                       .arg(c, desc ? QStringLiteral("<=") : QStringLiteral(">="),
                                            s + QLatin1Char('0'),
                                            desc ? QStringLiteral("<") : QStringLiteral(">"), rest),
                                   {}});
            // In descending order the NULL rows come after every non-null value, so they are read
            // as a last part.
            if (desc)
                parts.append(Condition{c + QStringLiteral(" IS NULL"), {}});
        }
    }
    for (Condition &part : parts) {
        // Only placeholders the text uses are bound; a NULL key value never has one.
        for (int i = 0; i < start.size() && !part.where.isEmpty(); ++i) {
            const QString name = s + QString::number(i);
            if (!start.at(i).isNull() && part.where.contains(name))
                part.bindings.append({name, start.at(i)});
        }
        if (bound.isEmpty())
            continue;
        // Before `bound` is after it in the reverse order.
        const QString b = QStringLiteral(":kodal_b");
        const QString before = later(0, bound, b, !backward);
        part.where = part.where.isEmpty() ? before : QStringLiteral("(%1) AND %2").arg(part.where, before);
        for (int i = 0; i < bound.size(); ++i) {
            if (!bound.at(i).isNull())
                part.bindings.append({b + QString::number(i), bound.at(i)});
        }
    }
    return parts;
}

} // namespace kodal::data
