#pragma once

#include <QObject>

class QKeyEvent;

namespace kodal::ui {

// The program-wide rule that a key held with Alt, Ctrl or Meta never types its character into an entry
// (line edits, spin boxes, combo boxes, text editors, lists and grids). Such a key is meant as a command:
// when no enabled button or menu takes it (its button is disabled or hidden), it must not land in the focused
// entry as text instead. The entry gets the key without its character, so the editing keys (Ctrl+A,
// Ctrl+V, Ctrl+Z) work as before.
class TypingGuard : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TypingGuard)

public:
    // Installs the rule on the running application, once; later calls do nothing.
    static void install();

    // Whether a key press to `receiver` carries a character the rule keeps out.
    static bool refuses(const QObject *receiver, const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TypingGuard(QObject *parent);
};

} // namespace kodal::ui
