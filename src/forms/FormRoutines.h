#pragma once

#include <QString>

#include <functional>

class QAbstractButton;
class QLabel;
class QWidget;

namespace kodal::data {
class Database;
class Dataset;
} // namespace kodal::data
namespace kodal::employees {
class EmployeeDataModule;
}
namespace kodal::widgets {
class DataGrid;
}

namespace kodal::forms {

// The data directory of the alias "Kodal" (also while the samples database is open).
QString userDataDirectory();

// Finds the first enabled required entry (tag 19) inside the container, at any depth, that is empty; tells
// the user which one with a note, focuses it and returns true. False when every required entry is filled.
bool missingRequiredField(QWidget *container);

// Marks the label of every required entry inside the container the one way every window does: its caption
// in maroon while it is enabled. Required is a required entry (tag 19) or a wizard's mandatory entry; every
// other label loses a mark it was drawn with.
void markRequiredLabels(QWidget *container);

// Moves `controls`, in their order, to the end of the tab order of `window`, after everything that takes the
// focus: pages added or built after the form's own tab order land behind the buttons, which Tab should reach
// only after the page.
void putLastInTabOrder(QWidget *window, const QList<QWidget *> &controls);

// The date error of a date edit: beeps, says that the typed text is not a valid date, sets handled and puts
// the focus back into the edit. Any other sender is left alone.
void reportBadDate(QWidget *sender, bool &handled);

// Whether an employee of the database already has the SSN or Employee ID; when one has, the user is told.
// The value is compared as given; a database error propagates to the caller.
bool checkDuplicateSsn(data::Database &database, const QString &ssn);
bool checkDuplicateEmployeeId(data::Database &database, const QString &employeeId);

// Recalculates the leave balances of the module's employee query's current employee from the employee's leave
// rows: the Use column of each leave type is the sum of its hours, the Cur column Begin + CarryOver + Earn -
// Use. Adds the employee's Tallies row when there is none. Runs in one transaction (joining the caller's); on
// a database error nothing is written, the row is shown as stored and the error propagates.
void recalculateLeaveBalances(employees::EmployeeDataModule &module);

// True when any open dataset of the database, of any window, is being edited or inserted; false for none.
bool isAnyDatasetEditing(const data::Database *database);

// After confirmation, deletes the grid's selected rows in one transaction; a failure rolls every one of them
// back and shows the database's message. When the grid shows the leave rows of `module`, the module's leave
// balances follow in the same transaction; `module` may be null for a grid of other rows. `afterDelete`, when
// given, runs inside that transaction once the rows are gone (what other rows follow from them); a throw
// from it rolls the deletion back. Returns whether the rows were deleted and committed.
bool deleteSelectedRows(widgets::DataGrid *grid, employees::EmployeeDataModule *module,
                        const std::function<void()> &afterDelete = {});

// The selection colours of a data grid: strong while it has the focus, muted otherwise. Other controls are
// left alone.
void setGridColors(QWidget *control);

// A mail link: a label attached to a text entry offers to write to the entry's address; a label without an
// entry opens its own caption as a link.
void openLinkLabel(QLabel *label);

// True when the button is a skip button (tag 10) and has the focus: the user is leaving through it, so
// date errors and new pick-list values are not acted on.
bool isSkipButtonFocused(QAbstractButton *button);

} // namespace kodal::forms
