/*
 * Follows the application's focus changes for as long as this object lives and keeps the last
 * widget inside the window that gained focus and is not a button, so restore can return there.
 */
#include "forms/FocusMemory.h"

#include <QAbstractButton>
#include <QApplication>

namespace kodal::forms {

FocusMemory::FocusMemory(QWidget &window)
{
    m_follower = QObject::connect(
        qApp, &QApplication::focusChanged, &window, [this, &window](QWidget *, QWidget *now) {
            if (now && window.isAncestorOf(now) && !qobject_cast<QAbstractButton *>(now))
                m_remembered = now;
        });
}

FocusMemory::~FocusMemory()
{
    QObject::disconnect(m_follower);
}

void FocusMemory::restore() const
{
    // The QPointer is null once the remembered widget is destroyed.
    if (m_remembered && m_remembered->isEnabled() && m_remembered->isVisible())
        m_remembered->setFocus();
}

} // namespace kodal::forms
