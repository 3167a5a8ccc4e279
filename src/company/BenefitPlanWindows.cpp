// The editor and the wizard of benefit plans, shown over the company set-up window.
#include "company/BenefitPlanEditor.h"
#include "company/CompanyWindows.h"
#include "company/NewBenefitPlanWizard.h"

#include "employees/data/EmployeeDataModule.h"
#include "platform/data/Table.h"

namespace kodal::company {

void showBenefitPlanEditor(const CompanyWindowContext &context)
{
    // The editor works on the current plan: with none there is nothing to edit.
    const data::Table *plans = context.module.tBenefits;
    if (!plans || !plans->isActive() || plans->isEmpty())
        return;
    BenefitPlanEditor editor(context.module, context.commands, context.parent);
    editor.exec();
}

void showNewBenefitPlanWizard(const CompanyWindowContext &context)
{
    NewBenefitPlanWizard wizard(context.module, context.commands, context.parent);
    wizard.exec();
}

} // namespace kodal::company
