// The editor and the wizard of locations, as the set-up window opens them.
#include "company/CompanyWindows.h"

#include "company/LocationEditor.h"
#include "company/NewLocationWizard.h"
#include "platform/ui/WaitCursor.h"

#include <memory>

namespace kodal::company {

namespace {

template <class Window> void showModal(const CompanyWindowContext &context)
{
    std::unique_ptr<Window> window;
    {
        ui::WaitCursor wait;
        window = std::make_unique<Window>(context.module, context.parent);
    }
    window->exec();
}

} // namespace

void showLocationEditor(const CompanyWindowContext &context)
{
    showModal<LocationEditor>(context);
}

void showNewLocationWizard(const CompanyWindowContext &context)
{
    showModal<NewLocationWizard>(context);
}

} // namespace kodal::company
