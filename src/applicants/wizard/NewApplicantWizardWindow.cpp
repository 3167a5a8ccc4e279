// The new-applicant wizard's entry point.
#include "applicants/ApplicantWindows.h"

#include "applicants/wizard/NewApplicantWizard.h"

namespace kodal::applicants {

bool showNewApplicantWizard(ApplicantDataModule &module, forms::MainCommands *commands, QWidget *parent)
{
    NewApplicantWizard wizard(module, commands, parent);
    wizard.exec();
    // Runs the wizard modally and reports true once exec returns if savedCount is above zero,
    // whichever button closed it.
    return wizard.savedCount() > 0;
}

} // namespace kodal::applicants
