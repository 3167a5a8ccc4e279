#include "platform/ui/HelpKey.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace kodal::ui {

namespace {

bool isHelpCommand(const QObject *command)
{
    return command->property(HelpKey::RoleProperty).toString() == QLatin1String(HelpKey::HelpRole);
}

} // namespace

HelpKey::HelpKey(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("HelpKey"));
}

void HelpKey::install()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->findChild<HelpKey *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new HelpKey(app));
}

bool HelpKey::askForHelp(QWidget *window)
{
    // The window's own button, not one of a window inside it (a help window a modal window holds).
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (isHelpCommand(button) && button->window() == window && button->isVisibleTo(window) &&
            button->isEnabled()) {
            button->click();
            return true;
        }
    }
    for (QAction *action : window->findChildren<QAction *>()) {
        if (isHelpCommand(action) && action->isEnabled()) {
            action->trigger();
            return true;
        }
    }
    return false;
}

bool HelpKey::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    QWidget *window = static_cast<QWidget *>(watched)->window();
    // An open menu or list has the keys; F1 there is not the window's.
    if (window->windowType() == Qt::Popup)
        return false;
    // Taken here whether or not the window has help: the key is not passed on to the parents again.
    askForHelp(window);
    return true;
}

} // namespace kodal::ui
