#pragma once

#include <QString>

namespace kodal::employees {

// Key values as they were when an edit began, written by the data module's before-edit event and read by
// the editors' Apply for duplicate tests and rename cascades.
inline QString OldSSN;
inline QString OldEmployeeID;
inline QString OldPlanType;
inline QString OldPlanName;
inline QString OldLocationName;
inline QString OldPropertyID;
inline QString OldPropertyDescription;

} // namespace kodal::employees
