/*
 * Prints fixed-width text tables, padding each cell to its column's width and joining the cells
 * with one space.
 */
#include "BenchTable.h"

#include <cstdio>

namespace kodal::bench {

BenchTable::BenchTable(QList<Column> columns) : m_columns(std::move(columns)) {}

void BenchTable::printHeading() const
{
    QStringList headings;
    for (const Column &column : m_columns)
        headings.append(column.heading);
    printRow(headings);
}

void BenchTable::printRow(const QStringList &cells) const
{
    QStringList padded;
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const Column &column = m_columns[i];
        // value(i) yields an empty cell when fewer cells than columns are given; cells beyond the
        // last column are ignored.
        const QString cell = cells.value(i);
        // Neither call truncates, so a cell wider than its column pushes the later columns right;
        // for example, "rows" in width 9 becomes five spaces followed by rows.
        padded.append(column.leftAligned ? cell.leftJustified(column.width)
                                         : cell.rightJustified(column.width));
    }
    std::printf("%s\n", qPrintable(padded.join(QLatin1Char(' '))));
}

QString BenchTable::number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

BenchTable BenchTable::comparison(const Column &last)
{
    return BenchTable({{QStringLiteral("task"), 34, true},
                       {QStringLiteral("rows"), 9},
                       {QStringLiteral("engine ms"), 11},
                       {QStringLiteral("C API ms"), 11},
                       {QStringLiteral("ratio"), 7},
                       {QStringLiteral("engine peak MiB"), 16},
                       last});
}

} // namespace kodal::bench
