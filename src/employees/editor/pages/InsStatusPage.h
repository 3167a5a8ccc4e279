#pragma once

#include "employees/editor/pages/EmployeePage.h"

namespace kodal::employees {

// The editor's INS and Status page ("tsINS_Status").
class InsStatusPage : public EmployeePage
{
    Q_OBJECT

public:
    explicit InsStatusPage(EmployeeDataModule &module, QWidget *parent = nullptr);
    ~InsStatusPage() override;

    bool applyStep() override;
};

} // namespace kodal::employees
