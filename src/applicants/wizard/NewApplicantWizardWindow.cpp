// The new-applicant wizard's entry point; until the wizard is built it shows nothing.
#include "applicants/ApplicantWindows.h"

namespace kodal::applicants {

bool showNewApplicantWizard(ApplicantDataModule &, forms::MainCommands *, QWidget *)
{
    return false;
}

} // namespace kodal::applicants
