#pragma once

#include "employees/editor/pages/EmployeePage.h"

namespace kodal::employees {

// The editor's Employee Picture page ("tsEmployeePicture").
class EmployeePicturePage : public EmployeePage
{
    Q_OBJECT

public:
    explicit EmployeePicturePage(EmployeeDataModule &module, QWidget *parent = nullptr);
    ~EmployeePicturePage() override;

    bool applyStep() override;
};

} // namespace kodal::employees
