#pragma once

#include "employees/editor/pages/EmployeePage.h"

namespace kodal::employees {

// The editor's Personal Info (General, Getting in Touch, Additional Info) page ("tsPersonalInfo").
class PersonalInfoPage : public EmployeePage
{
    Q_OBJECT

public:
    explicit PersonalInfoPage(EmployeeDataModule &module, QWidget *parent = nullptr);
    ~PersonalInfoPage() override;

    bool applyStep() override;
};

} // namespace kodal::employees
