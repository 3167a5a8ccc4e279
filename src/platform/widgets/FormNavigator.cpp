#include "platform/widgets/FormNavigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVariant>

namespace kodal::widgets {

namespace {
const char *const kNavigatorName = "kodalFormNavigator";

bool isEnterKey(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers others = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && others == Qt::NoModifier;
}

bool isMultiLineEditor(const QWidget *widget)
{
    return qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QTextEdit *>(widget);
}
} // namespace

FormNavigator::FormNavigator(QWidget *window) : QObject(window), m_window(window)
{
    setObjectName(QLatin1String(kNavigatorName));
    showFocusFromTheStart(window);
    for (QPushButton *button : window->findChildren<QPushButton *>())
        button->setAutoDefault(false);
    // Seeing every event of the application lets the window see a key before the focused control does.
    qApp->installEventFilter(this);
}

FormNavigator *FormNavigator::install(QWidget *window)
{
    if (auto *existing =
            window->findChild<FormNavigator *>(QLatin1String(kNavigatorName), Qt::FindDirectChildrenOnly))
        return existing;
    return new FormNavigator(window);
}

namespace {

// Marks its window as changed by the keyboard whenever the window shows or becomes active, which is when
// Qt forgets the mark.
class FocusShower : public QObject
{
public:
    explicit FocusShower(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("kodalFocusShower"));
        window->installEventFilter(this);
        window->setAttribute(Qt::WA_KeyboardFocusChange);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window &&
            (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate ||
             event->type() == QEvent::ActivationChange))
            m_window->setAttribute(Qt::WA_KeyboardFocusChange);
        return false;
    }

private:
    QWidget *m_window;
};

} // namespace

void FormNavigator::showFocusFromTheStart(QWidget *window)
{
    QWidget *top = window->window();
    if (!top->findChild<QObject *>(QStringLiteral("kodalFocusShower"), Qt::FindDirectChildrenOnly))
        new FocusShower(top);
}

bool FormNavigator::isSkipButton(const QObject *object)
{
    return qobject_cast<const QAbstractButton *>(object) && object->property("tag").toInt() == SkipButtonTag;
}

void FormNavigator::focusNextControl(QWidget *window)
{
    // The window's own Tab handling moves the focus in tab order, wrapping round, and leaves out what
    // cannot take the focus; a control that uses Tab itself (a grid) is not asked.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(window->window(), &tab);
}

bool FormNavigator::belongsToWindow(const QObject *object) const
{
    const auto *widget = qobject_cast<const QWidget *>(object);
    return m_window && widget && widget->window() == m_window->window();
}

bool FormNavigator::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (isEnterKey(static_cast<QKeyEvent *>(event)) && belongsToWindow(watched))
            return enterPressed(static_cast<QWidget *>(watched));
        break;
    case QEvent::MouseButtonPress:
        if (isSkipButton(watched) && belongsToWindow(watched)) {
            auto *button = static_cast<QAbstractButton *>(watched);
            if (button->isEnabled())
                button->setFocus(Qt::MouseFocusReason);
        }
        break;
    case QEvent::Polish:
        // Buttons added after the navigator was installed.
        if (auto *button = qobject_cast<QPushButton *>(watched); button && belongsToWindow(watched))
            button->setAutoDefault(false);
        break;
    default:
        break;
    }
    return false;
}

bool FormNavigator::enterPressed(QWidget *focus)
{
    if (isMultiLineEditor(focus))
        return false;
    if (qobject_cast<QPushButton *>(focus) || qobject_cast<QToolButton *>(focus)) {
        static_cast<QAbstractButton *>(focus)->click();
        return true;
    }
    focusNextControl(m_window);
    return true;
}

} // namespace kodal::widgets
