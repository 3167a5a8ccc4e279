#include "platform/ui/TypingGuard.h"

#include "platform/ui/Messages.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace kodal::ui {

namespace {

const char *const kGuardName = "kodalTypingGuard";

// Widgets that turn a printable key into text or a choice: a line edit inserts it, a combo box or a list
// searches its items and picks one, a grid opens its editor with it.
bool takesText(const QObject *receiver)
{
    return qobject_cast<const QLineEdit *>(receiver) || qobject_cast<const QAbstractSpinBox *>(receiver) ||
           qobject_cast<const QComboBox *>(receiver) || qobject_cast<const QPlainTextEdit *>(receiver) ||
           qobject_cast<const QTextEdit *>(receiver) || qobject_cast<const QAbstractItemView *>(receiver);
}

} // namespace

TypingGuard::TypingGuard(QObject *parent) : QObject(parent)
{
    setObjectName(QLatin1String(kGuardName));
}

void TypingGuard::install()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->findChild<TypingGuard *>(QLatin1String(kGuardName), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new TypingGuard(app));
}

bool TypingGuard::refuses(const QObject *receiver, const QKeyEvent &event)
{
    constexpr Qt::KeyboardModifiers held = Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier;
    const QString text = event.text();
    return (event.modifiers() & held) && !text.isEmpty() && text.front().isPrint() && takesText(receiver);
}

bool TypingGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !refuses(watched, *static_cast<QKeyEvent *>(event)))
        return false;
    // The shortcuts have had their turn before the key reached the entry: nothing took it.
    Messages::beep();
    event->accept();
    return true;
}

} // namespace kodal::ui
