#pragma once

#include "employees/data/EmployeeDataModule.h"

#include <QPointer>
#include <QString>

class QWidget;

namespace kodal::app {

// The employee data module the main window creates; null before. The windows and routines below the
// application are handed it by their creator.
inline QPointer<employees::EmployeeDataModule> dmMaster;

// Shared state of the main window's module, read and written by the windows as they say.
inline int EmployeeCount = 0;      // employees the user may see in the list (-1: not counted yet)
inline int FilteredCount = 0;      // employees the current filter lets through
inline bool HireInProgress = false; // an applicant is being hired through the new-employee wizard
inline bool FormLoading = false;    // from the main window's creation until its first activation
inline QWidget *EventsSubPage = nullptr; // the employee editor's sub-page to open on

// The last successful login, kept in memory only for the security layer's silent re-login.
inline QString LoginUserName;
inline QString LoginPassword;

} // namespace kodal::app
