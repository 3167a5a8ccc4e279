#pragma once

#include "BenchFigures.h"

#include <QString>
#include <QStringList>

#include <array>

namespace kodal::bench {

// The employee record editor on a large database, against the floor of the same work done with the SQLite
// C API: (a) open the editor on an employee holding many rows in every detail table and paint its first
// page; (b) apply a change of that employee's SSN, carried into every table that holds it.
class EditorBench
{
public:
    // Each side runs each task this many times; the best run counts.
    static constexpr int kRuns = 5;
    static constexpr int kDetailRows = 200;

    // `file`: a copy of the database that the benchmark may change.
    explicit EditorBench(const QString &file);
    // Gives the employee the detail rows, measures, prints the figures. Returns the exit code.
    int run();

private:
    void seedDetails();
    TaskResult engineFirstPaint();
    TaskResult sqliteFirstPaint();
    TaskResult engineSsnChange(const QString &from, const QString &to);
    TaskResult sqliteSsnChange(const QString &from, const QString &to);
    qint64 rowsHolding(const QString &ssn) const;

    QString m_file;
    QString m_ssn;           // the employee measured
    QString m_otherSsn;      // another employee, current before the editor opens
    QStringList m_ssnTables; // every table but Employee with an SSN column
    double m_bestPaint = 1e300;
    std::array<double, 3> m_paintPhases{}; // of the best first paint: move, build, show and paint
};

} // namespace kodal::bench
