#pragma once

#include "employees/editor/pages/EmployeePage.h"

#include <memory>

namespace Ui {
class PersonalInfoPage;
}

namespace kodal::employees {

// The editor's Personal Info page ("tsPersonalInfo"): the page control "nbkPersonalInfo" with General,
// Getting in Touch and Additional Info. Its Apply step checks the General page's required entries and
// derives the employee's names, nickname, months and city line before posting the row.
class PersonalInfoPage : public EmployeePage
{
    Q_OBJECT

public:
    explicit PersonalInfoPage(EmployeeDataModule &module, QWidget *parent = nullptr);
    ~PersonalInfoPage() override;

    bool applyStep() override;

private:
    void deriveFields();

    std::unique_ptr<Ui::PersonalInfoPage> m_ui;
};

} // namespace kodal::employees
