// The editor and the wizard of company property; until they are built their commands show nothing.
#include "company/CompanyWindows.h"

namespace kodal::company {

void showPropertyEditor(const CompanyWindowContext &) {}

void showNewPropertyWizard(const CompanyWindowContext &) {}

} // namespace kodal::company
