#pragma once

class QWidget;

namespace kodal::employees {
class EmployeeDataModule;
}

namespace kodal::reports {

// The main window's Reports command: makes the report holder over the list's database and filter, runs the
// report explorer until its window closes, tells the user in a plain note when it cannot run, and lets the
// holder go.
void showReports(employees::EmployeeDataModule &module, QWidget *owner);

} // namespace kodal::reports
