#pragma once

#include "platform/data/Dataset.h"

#include <QList>
#include <QString>

#include <utility>

namespace kodal::data {
class Table;
}

namespace kodal::employees {

class EmployeeDataModule;

// A history table whose newest row the employee record carries (its columns LastReview, PayRate,
// Department, ...), and the order that says which row is the newest.
struct MirroredHistory
{
    QString table; // "Wages"
    // The table's index: newest date first, then newest time, then the row written last. The editor's grid
    // and the copy both read the rows in this order, so the row the grid shows first is the one copied.
    QString index;
    QList<std::pair<QString, QString>> columns; // employee column, history column
    QStringList keptWhenEmpty;                  // employee columns an empty history value leaves alone
};

// The histories mirrored into the employee record: Reviews, Wages and Organization.
const QList<MirroredHistory> &mirroredHistories();
// The entry of a table name ("Wages", "wages.db"); null for a table that is not mirrored.
const MirroredHistory *mirroredHistory(const QString &tableName);

// After a row of a mirrored history was applied or deleted: the current employee takes the values of the
// newest row of `history` (one of the data module's tReviews, tWages, tOrganization), posted into the
// employee query's cache for the editor's Apply to write. Nothing changes when the history is not
// mirrored, holds no row of the employee (the employee keeps its values when the last row is deleted),
// still has a row in edit, or its newest row already matches the employee. The history keeps its current
// row and its controls follow it again, also when the copy fails; a failed copy leaves the employee query
// as it was before and the error propagates. Returns whether the employee row was changed.
bool copyNewestRowToEmployee(EmployeeDataModule &module, data::Table &history);

// Holds a dataset's controls still for a scope and brings the dataset back to the row that was current,
// whatever happens in between: no grid is left suspended and no page shows another row after a failure.
class KeepCurrentRow
{
public:
    explicit KeepCurrentRow(data::Dataset &dataset);
    ~KeepCurrentRow();
    Q_DISABLE_COPY_MOVE(KeepCurrentRow)

private:
    data::Dataset &m_dataset;
    data::Bookmark m_mark;
    data::ControlsDisabler m_hold;
};

} // namespace kodal::employees
