#pragma once

class QWidget;

namespace kodal::forms {
class MainCommands;
}

namespace kodal::applicants {

class ApplicantDataModule;

// The applicant record editor on the data module's current applicant, and the new-applicant wizard; each is
// shown modally over `parent` and freed when it closes. True when something was saved.
bool showApplicantEditor(ApplicantDataModule &module, forms::MainCommands *commands, QWidget *parent);
bool showNewApplicantWizard(ApplicantDataModule &module, forms::MainCommands *commands, QWidget *parent);

} // namespace kodal::applicants
