// The editor and the wizard of locations; until they are built their commands show nothing.
#include "company/CompanyWindows.h"

namespace kodal::company {

void showLocationEditor(const CompanyWindowContext &) {}

void showNewLocationWizard(const CompanyWindowContext &) {}

} // namespace kodal::company
