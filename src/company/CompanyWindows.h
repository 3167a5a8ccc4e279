#pragma once

class QWidget;

namespace kodal::employees {
class EmployeeDataModule;
}
namespace kodal::forms {
class MainCommands;
}

namespace kodal::company {

// What the editors and wizards of the company's reference data work with: the data module whose tables
// (tBenefits, tLocations, tProperty, tTraining) they edit, the main window's commands, and the window
// they are shown over.
struct CompanyWindowContext
{
    employees::EmployeeDataModule &module;
    forms::MainCommands *commands = nullptr;
    QWidget *parent = nullptr;
};

// Each shows its window modally and frees it when it closes. An editor works on the current row of its
// table; a wizard adds a new row.
void showBenefitPlanEditor(const CompanyWindowContext &context);
void showNewBenefitPlanWizard(const CompanyWindowContext &context);
void showLocationEditor(const CompanyWindowContext &context);
void showNewLocationWizard(const CompanyWindowContext &context);
void showPropertyEditor(const CompanyWindowContext &context);
void showNewPropertyWizard(const CompanyWindowContext &context);
void showTrainingEditor(const CompanyWindowContext &context);
void showNewTrainingWizard(const CompanyWindowContext &context);

} // namespace kodal::company
