#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace kodal::widgets {

// The keyboard and mouse behaviour that every edit window shares, installed on a window:
// - Enter moves the focus to the next control in tab order, as Tab does (from the last one to the first);
//   in a multi-line editor Enter stays a line break, and on a push button Enter clicks it;
// - no push button of the window is an automatic default button, so Enter never presses one by surprise;
// - a skip button (dynamic property "tag" == 10: Cancel, Help) takes the focus as soon as it is pressed,
//   before it is clicked, so that the control being left can see that the user is leaving through it;
// - the focus is drawn from the moment the window opens (showFocusFromTheStart).
class FormNavigator : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormNavigator)

public:
    // The Tag that marks a skip button.
    static constexpr int SkipButtonTag = 10;

    // Installs the behaviour on a window (once; a second call returns the first navigator). The navigator
    // belongs to the window.
    static FormNavigator *install(QWidget *window);
    // Moves the focus of a window to its next control in tab order, as the Tab key does.
    static void focusNextControl(QWidget *window);
    // Whether a widget is a skip button: a button whose "tag" property is 10.
    static bool isSkipButton(const QObject *object);
    // Makes a window draw the focus of its controls from the moment it opens; by default a style draws it
    // only once the user has pressed Tab in the window, so a window opened with a focused control shows none.
    static void showFocusFromTheStart(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FormNavigator(QWidget *window);
    bool belongsToWindow(const QObject *object) const;
    bool enterPressed(QWidget *focus);

    QPointer<QWidget> m_window;
};

} // namespace kodal::widgets
