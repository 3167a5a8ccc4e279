#include "employees/editor/pages/PersonalInfoPage.h"

#include "employees/data/EmployeeDataModule.h"
#include "platform/data/Query.h"

namespace kodal::employees {

PersonalInfoPage::PersonalInfoPage(EmployeeDataModule &module, QWidget *parent) : EmployeePage(module, parent)
{
    setObjectName(QStringLiteral("tsPersonalInfo"));
}

PersonalInfoPage::~PersonalInfoPage() = default;

bool PersonalInfoPage::applyStep()
{
    if (module().qEmployee->isEditing())
        module().qEmployee->post();
    return true;
}

} // namespace kodal::employees
