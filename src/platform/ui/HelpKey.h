#pragma once

#include <QObject>

class QWidget;

namespace kodal::ui {

// F1 asks the window the user is in for its help, as its Help command would: the window's Help button, or
// its Help menu command, is pressed, so the page and the focus afterwards are those of the command. A button
// or an action is a window's Help command when its dynamic property "role" is "help". Installed on the
// application once, at start, so that every window answers F1.
// A window that binds F1 itself (a shortcut) keeps it; a window without a Help command ignores the key.
class HelpKey : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpKey)

public:
    static constexpr const char *RoleProperty = "role";
    static constexpr const char *HelpRole = "help";

    // Installs the key on the running application; a second call does nothing.
    static void install();
    // Presses the Help command of `window`; false when it has none that can be pressed.
    static bool askForHelp(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit HelpKey(QObject *parent);
};

} // namespace kodal::ui
