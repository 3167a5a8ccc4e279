#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kodal::bench {

// A table of figures on standard output: a heading line, then a line per row, each cell padded to the width
// of its column (never cut) and the columns one blank apart.
class BenchTable
{
public:
    struct Column
    {
        QString heading;
        int width = 0;
        bool leftAligned = false;
    };

    explicit BenchTable(QList<Column> columns);
    // The comparison table every benchmark prints: task, rows, both sides' times, their ratio and the
    // engine's peak memory, then the benchmark's own last column.
    static BenchTable comparison(const Column &last);

    // The names of the two sides a task runs on, each in a child process of its own.
    static QString engineSide() { return QStringLiteral("engine"); }
    static QString sqliteSide() { return QStringLiteral("sqlite"); }

    void printHeading() const;
    // One cell per column, in column order.
    void printRow(const QStringList &cells) const;
    // A figure as printed in a cell: fixed-point with that many decimals.
    static QString number(double value, int decimals);

private:
    QList<Column> m_columns;
};

} // namespace kodal::bench
