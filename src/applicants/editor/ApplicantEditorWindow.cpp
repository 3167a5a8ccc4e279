// The applicant record editor's entry point: the tracker's Properties command.
#include "applicants/ApplicantWindows.h"

#include "applicants/editor/ApplicantEditor.h"

namespace kodal::applicants {

bool showApplicantEditor(ApplicantDataModule &module, forms::MainCommands *commands, QWidget *parent)
{
    ApplicantEditor editor(module, commands, parent);
    editor.exec();
    return editor.savedAnything();
}

} // namespace kodal::applicants
