// The editor and the wizard of training types; until they are built their commands show nothing.
#include "company/CompanyWindows.h"

namespace kodal::company {

void showTrainingEditor(const CompanyWindowContext &) {}

void showNewTrainingWizard(const CompanyWindowContext &) {}

} // namespace kodal::company
