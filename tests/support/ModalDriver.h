#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

namespace kodal::test {

// Drives the dialogs that the code under test shows with exec(), the one way tests answer them: the action
// runs once, on the next modal dialog that comes up after the call (the event loop is polled, so a dialog
// that opens late or inside another dialog is still met). A dialog the action leaves open is rejected after
// a while, and an action whose dialog never comes is dropped, so a failing test ends instead of waiting
// forever or answering a later test's dialog.
class ModalDriver
{
public:
    using Action = std::function<void(QDialog *dialog)>;

    static void next(Action action);

    // Rejects a dialog that should not have been shown, and says whether one was: a dialog up when the event
    // loop next runs (the code under test called right after this enters its exec()).
    static void refuseAny(bool &shown);

    // The object names of the dialogs that next() actions ran on, in order, since clearLog().
    static QStringList log();
    static void clearLog();

    // Types into the line edit of that name, replacing its text, as a user would.
    static void type(QWidget *parent, const char *edit, const QString &text);
    // Clicks the button (push button, check box, ...) of that name.
    static void click(QWidget *parent, const char *button);
};

} // namespace kodal::test
