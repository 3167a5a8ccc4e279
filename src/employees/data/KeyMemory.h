#pragma once

#include <QString>

namespace kodal::employees {

// Key values as they were when an edit began (OldSSN, OldEmployeeID, OldPlanType, OldPlanName,
// OldLocationName, OldPropertyID and OldPropertyDescription in the component's words), kept by the employee
// data module: its before-edit handler writes them, the editors' Apply reads them for the duplicate tests and
// the rename cascades. A key whose field was empty is empty, so that a value remembered from another row
// never stands in for this one.
struct KeyMemory
{
    QString ssn;
    QString employeeId;
    QString planType;
    QString planName;
    QString locationName;
    QString propertyId;
    QString propertyDescription;
};

} // namespace kodal::employees
