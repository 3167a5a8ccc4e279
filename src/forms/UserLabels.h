#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace kodal::employees {
class EmployeeDataModule;
}
namespace kodal::security {
class UserSecurity;
}

namespace kodal::forms {

class MainCommands;

// User labels: captions of user-defined fields (labels with tag 10) that the built-in administrator may
// rename. They are kept in "UserLabels.Set" in the user's own data directory, section "UserLabels", one key
// per label name, so every window with a label of that name shows the same caption.

// The settings file of the user labels.
QString userLabelsFile();

// Sets the captions of the window's user labels from the file (a missing key keeps the caption) and
// remembers them as loaded.
void loadLabelCaptions(QWidget *window);

// Writes the captions that were changed since they were loaded, so renames made meanwhile in another window
// survive; then tells the main window through its commands (when given), whose list headings follow.
void saveLabelCaptions(QWidget *window, MainCommands *commands);

// Gives every grid column of the window whose field a user label names (the label's buddy edits that field
// of the grid's data source) the label's caption as its heading, so a renamed field is found in the grid
// under its new name. Run after the captions are loaded and after a rename.
void applyLabelHeadings(QWidget *window);

// Lets the built-in administrator, logged in through `users`, rename one label (up to 14 characters); anyone
// else is told they lack the rights. text receives the answer, or the caption when the answer is empty.
void editFieldLabel(QLabel *label, QString &text, const security::UserSecurity *users);

// The display labels of the module's employee query's eight user-labelled columns, from the file; nothing
// while the module is missing or its query closed.
void applyUserLabels(employees::EmployeeDataModule *module);

} // namespace kodal::forms
