#pragma once

#include <QString>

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
    // Whether the user can reach the command of that name (a menu item's objectName, "smnuLeaveSettings"):
    // it and every menu above it are enabled and visible. False for a name the window lacks.
    virtual bool isCommandAvailable(const QString &name) const = 0;
    // Runs the command as its menu item would, when it is available; nothing otherwise.
    virtual void runCommand(const QString &name) = 0;
    // Hires the current applicant of `applicants` through the New Employee Wizard, as its command does, with
    // the applicant's entries and education. True once the employee has been saved.
    virtual bool hireApplicant(applicants::ApplicantDataModule &applicants) = 0;
};

} // namespace kodal::forms
