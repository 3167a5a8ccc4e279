/*
 * Pushes a wait override cursor for a scope and pops it afterward. OrdinaryCursor pops every
 * override and pushes them back outermost first, which leaves the stack as it was.
 */
#include "platform/ui/WaitCursor.h"

#include <QGuiApplication>

namespace kodal::ui {

namespace {

bool hasGui()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

// This is remembered so the destructor pops only what this guard pushed.
WaitCursor::WaitCursor() : m_set(hasGui())
{
    if (m_set)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    if (m_set)
        QGuiApplication::restoreOverrideCursor();
}

OrdinaryCursor::OrdinaryCursor()
{
    if (!hasGui())
        return;
    while (const QCursor *cursor = QGuiApplication::overrideCursor()) {
        m_lifted.append(*cursor);
        QGuiApplication::restoreOverrideCursor();
    }
}

OrdinaryCursor::~OrdinaryCursor()
{
    for (auto cursor = m_lifted.crbegin(); cursor != m_lifted.crend(); ++cursor)
        QGuiApplication::setOverrideCursor(*cursor);
}

} // namespace kodal::ui
