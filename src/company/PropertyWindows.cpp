// The editor and the wizard of company property, opened from the set-up window.
#include "company/CompanyWindows.h"

#include "company/NewPropertyWizard.h"
#include "company/PropertyEditor.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/widgets/ReportErrors.h"

#include <memory>

namespace kodal::company {

void showPropertyEditor(const CompanyWindowContext &context)
{
    std::unique_ptr<PropertyEditor> editor;
    widgets::reportErrors(context.parent, [&] {
        data::Table &items = *context.module.tProperty;
        if (!items.isActive())
            items.open();
        // The editor edits the selected item; with none there is nothing to edit.
        if (!items.isEmpty())
            editor = std::make_unique<PropertyEditor>(context.module, context.commands, context.parent);
    });
    if (editor)
        editor->exec();
}

void showNewPropertyWizard(const CompanyWindowContext &context)
{
    std::unique_ptr<NewPropertyWizard> wizard;
    widgets::reportErrors(context.parent, [&] {
        wizard = std::make_unique<NewPropertyWizard>(context.module, context.commands, context.parent);
    });
    if (wizard)
        wizard->exec();
}

} // namespace kodal::company
