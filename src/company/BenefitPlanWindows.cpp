// The editor and the wizard of benefit plans; until they are built their commands show nothing.
#include "company/CompanyWindows.h"

namespace kodal::company {

void showBenefitPlanEditor(const CompanyWindowContext &) {}

void showNewBenefitPlanWizard(const CompanyWindowContext &) {}

} // namespace kodal::company
