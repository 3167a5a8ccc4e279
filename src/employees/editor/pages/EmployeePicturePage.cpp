#include "employees/editor/pages/EmployeePicturePage.h"

#include "employees/data/EmployeeDataModule.h"
#include "platform/data/Query.h"

namespace kodal::employees {

EmployeePicturePage::EmployeePicturePage(EmployeeDataModule &module, QWidget *parent)
    : EmployeePage(module, parent)
{
    setObjectName(QStringLiteral("tsEmployeePicture"));
}

EmployeePicturePage::~EmployeePicturePage() = default;

bool EmployeePicturePage::applyStep()
{
    if (module().qEmployee->isEditing())
        module().qEmployee->post();
    return true;
}

} // namespace kodal::employees
