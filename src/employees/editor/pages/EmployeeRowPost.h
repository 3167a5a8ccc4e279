#pragma once

class QWidget;

namespace kodal::employees {

class EmployeeDataModule;

// Posts the employee row into the employee query's cache, as the Apply step of every employee page ends.
// True when it was posted (or nothing was being edited). A refused post keeps the row in edit with what the
// user typed and shows why: the database's own message, or "This record already exists and cannot be
// applied." when the row's key is taken; then `focus` (when given) takes the focus.
bool postEmployeeRow(EmployeeDataModule &module, QWidget *page, QWidget *focus);

} // namespace kodal::employees
