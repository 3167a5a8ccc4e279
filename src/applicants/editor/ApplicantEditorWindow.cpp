// The applicant record editor's entry point; until the editor is built it shows nothing.
#include "applicants/ApplicantWindows.h"

namespace kodal::applicants {

bool showApplicantEditor(ApplicantDataModule &, forms::MainCommands *, QWidget *)
{
    return false;
}

} // namespace kodal::applicants
