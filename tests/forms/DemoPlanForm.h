#pragma once

#include "ui_DemoPlanForm.h"

#include "employees/data/EmployeeDataModule.h"
#include "forms/EditFormBase.h"
#include "platform/widgets/FormBinder.h"

namespace kodal::test {

// A window whose buttons have other names (ApplyBtn, CancelBtn, CloseBtn, HelpBtn) and which has no Add and
// no Delete, as some edit windows do. Its Designer form is forms/DemoPlanForm.ui.
class DemoPlanForm : public forms::EditFormBase
{
public:
    explicit DemoPlanForm(employees::EmployeeDataModule &module, QWidget *parent = nullptr)
        : forms::EditFormBase(parent), m_module(module)
    {
        ui.setupUi(this);
        widgets::FormBinder(module).bind(*this);
        setUpForm();
    }

    Ui::DemoPlanForm ui;

protected:
    QList<data::Dataset *> editDatasets() const override { return {m_module.tBenefits}; }
    data::Database *database() const override { return m_module.Database1; }

private:
    employees::EmployeeDataModule &m_module;
};

} // namespace kodal::test
