#pragma once

namespace kodal::applicants {
class ApplicantDataModule;
}
namespace kodal::security {
class UserSecurity;
}

namespace kodal::forms {

// What the windows may ask of the main window without knowing it: the main window implements it, and a
// window or routine that needs it is handed it by its creator.
class MainCommands
{
public:
    virtual ~MainCommands() = default;

    // The security layer the user logged in through.
    virtual security::UserSecurity *userSecurity() const = 0;
    // User labels were renamed and saved: the employee query's display labels and the list's headings follow.
    virtual void userLabelsChanged() = 0;
    // Hires the current applicant of `applicants` through the New Employee Wizard, as its command does, with
    // the applicant's entries and education. True once the employee has been saved.
    virtual bool hireApplicant(applicants::ApplicantDataModule &applicants) = 0;
};

} // namespace kodal::forms
