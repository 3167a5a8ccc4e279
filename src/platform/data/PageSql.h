#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace kodal::data {

// One column of the order rows are paged by: its name in the result and its direction.
struct PageColumn
{
    QString name;
    bool descending = false;
};

// The statements that read a dataset a page at a time by key instead of holding one statement open: each
// page starts after the last row read (by its order values, then a unique column that is never NULL) and
// the statement is finished at once. Rows others add or remove between pages are then neither skipped nor
// read twice, which an OFFSET would do. SQLite sorts NULL first in ascending order and last in descending
// order; the conditions follow that.
class PageSql
{
public:
    struct Condition
    {
        QString where; // empty: every row
        QList<QPair<QString, QVariant>> bindings;
    };

    // `order` ends with the unique column(s).
    explicit PageSql(QList<PageColumn> order) : m_order(std::move(order)) {}

    const QList<PageColumn> &order() const { return m_order; }
    // "ORDER BY ..." of the order, or of its reverse.
    QString orderBy(bool backward) const;
    // The conditions for the rows after `start` (from the first row when empty) and before `bound` (none
    // when empty), in the order or its reverse, to be read one after the other: rows with a NULL in the
    // first order column form a part of their own, so that each condition can use the order's index.
    QList<Condition> after(const QVariantList &start, const QVariantList &bound, bool backward) const;

private:
    bool descending(int i, bool backward) const { return m_order.at(i).descending != backward; }
    QString column(int i) const;
    QString later(int i, const QVariantList &key, const QString &prefix, bool backward) const;

    QList<PageColumn> m_order;
};

} // namespace kodal::data
