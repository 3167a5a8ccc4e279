#pragma once

#include <QObject>

class QKeyEvent;

namespace kodal::ui {

// The program-wide rule that a key held with Alt, Ctrl or Meta never types its character into an entry
// (line edits, spin boxes, combo boxes, text editors, lists and grids). Such a key is meant as a command: when
// no enabled button or menu takes it (its button is disabled or hidden), it must not land in the focused
// entry as text instead. The key is refused with a beep; editing keys such as Ctrl+V or Ctrl+Z, which
// carry no printable character, pass as before.
class TypingGuard : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TypingGuard)

public:
    // Installs the rule on the running application, once; later calls do nothing.
    static void install();

    // Whether a key press to `receiver` is a held-modifier key the rule refuses.
    static bool refuses(const QObject *receiver, const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TypingGuard(QObject *parent);
};

} // namespace kodal::ui
