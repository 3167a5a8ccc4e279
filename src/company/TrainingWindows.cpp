// The editor and the wizard of training types, opened from the set-up window.
#include "company/CompanyWindows.h"

#include "company/NewTrainingWizard.h"
#include "company/TrainingEditor.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/widgets/ReportErrors.h"

#include <memory>

namespace kodal::company {

void showTrainingEditor(const CompanyWindowContext &context)
{
    std::unique_ptr<TrainingEditor> editor;
    widgets::reportErrors(context.parent, [&] {
        data::Table &types = *context.module.tTraining;
        if (!types.isActive())
            types.open();
        // The editor edits the selected type; with none there is nothing to edit.
        if (!types.isEmpty())
            editor = std::make_unique<TrainingEditor>(context.module, context.parent);
    });
    if (editor)
        editor->exec();
}

void showNewTrainingWizard(const CompanyWindowContext &context)
{
    std::unique_ptr<NewTrainingWizard> wizard;
    widgets::reportErrors(context.parent, [&] {
        wizard = std::make_unique<NewTrainingWizard>(context.module, context.parent);
    });
    if (wizard)
        wizard->exec();
}

} // namespace kodal::company
