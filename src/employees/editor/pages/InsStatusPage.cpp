#include "employees/editor/pages/InsStatusPage.h"

#include "employees/data/EmployeeDataModule.h"
#include "platform/data/Query.h"

namespace kodal::employees {

InsStatusPage::InsStatusPage(EmployeeDataModule &module, QWidget *parent) : EmployeePage(module, parent)
{
    setObjectName(QStringLiteral("tsINS_Status"));
}

InsStatusPage::~InsStatusPage() = default;

bool InsStatusPage::applyStep()
{
    if (module().qEmployee->isEditing())
        module().qEmployee->post();
    return true;
}

} // namespace kodal::employees
