#pragma once

#include "forms/HelpContexts.h"
#include "forms/WizardBase.h"

#include <memory>

namespace Ui {
class NewBenefitPlanWizard;
}
namespace kodal::employees {
class EmployeeDataModule;
}

namespace kodal::company {

// The new-benefit-plan wizard (component frmNewBenefit): eight pages that build a new row of the data
// module's tBenefits. The row starts with every number at 0, every flag False, full-time hourly and
// salaried employees eligible, no part-time ones, employee-only coverage and a monthly cost; Finished
// derives the eligibility flags and saves it, and the table numbers the plan.
class NewBenefitPlanWizard : public forms::WizardBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewBenefitPlanWizard)

public:
    // `commands` (may be null) makes the user labels renamable.
    NewBenefitPlanWizard(employees::EmployeeDataModule &module, forms::MainCommands *commands,
                         QWidget *parent = nullptr);
    ~NewBenefitPlanWizard() override;

protected:
    data::Dataset &dataset() const override;
    QString headingPrefix() const override { return QStringLiteral("New Benefit Wizard - "); }
    QWidget *keyEntry() const override;
    data::Dataset *lookupTable() const override;
    int helpContext() const override { return forms::help::BenefitPlans; }
    QLabel *nameLabel() const override;
    QString recordName() const override;

    void createRecord() override;
    void pageEntered(QWidget *page) override;
    void deriveFields() override;

private:
    void writeDefaults();
    void updateCoverages();

    employees::EmployeeDataModule &m_module;
    std::unique_ptr<Ui::NewBenefitPlanWizard> m_ui;
};

} // namespace kodal::company
