#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace kodal::forms {

// User labels: captions of user-defined fields (labels with tag 10) that the built-in administrator may
// rename. They are kept in "UserLabels.Set" in the user's own data directory, section "UserLabels", one key
// per label name, so every window with a label of that name shows the same caption.

// The settings file of the user labels.
QString UserLabelsFile();

// Sets the captions of the window's user labels from the file (a missing key keeps the caption) and
// remembers them as loaded.
void LoadLabelCaptions(QWidget *window);

// Writes the captions that were changed since they were loaded, so renames made meanwhile in another window
// survive; then tells the main window, whose list headings follow.
void SaveLabelCaptions(QWidget *window);

// Lets the built-in administrator rename one label (up to 14 characters); anyone else is told they lack the
// rights. text receives the answer, or the caption when the answer is empty.
void EditFieldLabel(QLabel *label, QString &text);

// The display labels of the employee query's eight user-labelled columns, from the file.
void ApplyUserLabels();


} // namespace kodal::forms
