#include "platform/ui/TypingGuard.h"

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
    // The shortcuts have had their turn before the key reached the entry, and none took it. The entry
    // gets the key without its character: what the key means as a key (Ctrl+A selects all, Ctrl+V pastes)
    // still works, but nothing is typed or searched for.
    const auto *key = static_cast<QKeyEvent *>(event);
    QKeyEvent bare(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                   key->nativeModifiers(), QString(), key->isAutoRepeat(), quint16(key->count()),
                   key->device());
    QCoreApplication::sendEvent(watched, &bare);
    // The bare key went up to the parents itself where the entry left it.
    event->accept();
    return true;
}

} // namespace kodal::ui
