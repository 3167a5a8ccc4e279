#pragma once

#include "BenchFigures.h"

#include <QString>
#include <QStringList>

namespace kodal::bench {

// Two everyday steps of the employee record editor on a large database, against the same reads and writes
// done with the SQLite C API: (c) the navigator's Next while the Leave Tallies page is shown, the detail
// tables following the employee and the page's grid painted; (d) Apply of a new leave row with the
// recalculation of the employee's balances.
class EditorStepsBench
{
public:
    static constexpr int kRuns = 5;
    static constexpr int kDetailRows = 200;

    explicit EditorStepsBench(const QString &file);
    // Gives the list's first two employees detail rows, measures, prints the figures. Returns the exit code.
    int run();

private:
    void seedDetails();
    TaskResult engineNext();
    TaskResult sqliteNext();
    void dropAppliedLeave();
    TaskResult engineLeaveApply();
    TaskResult sqliteLeaveApply();

    QString m_file;
    QString m_first;            // the editor starts here
    QString m_second;           // and Next moves here
    QStringList m_detailTables; // the tables that follow the employee in the data module
};

} // namespace kodal::bench
