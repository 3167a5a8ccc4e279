#pragma once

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
};

} // namespace kodal::forms
