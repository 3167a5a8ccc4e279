#pragma once

#include <QCursor>
#include <QList>
#include <QtGlobal>

namespace kodal::ui {

// The wait cursor over every window of the program for the length of a scope; the cursor before it comes
// back however the scope ends, an exception included. Guards nest as Qt's override cursors do. Without a
// GUI application (a command-line tool) it does nothing.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    Q_DISABLE_COPY_MOVE(WaitCursor)

private:
    bool m_set = false;
};

// The ordinary cursor for the length of a scope inside a long job, for a box the user must answer: every
// wait cursor set around it is lifted, and set again in the same order when the scope ends.
class OrdinaryCursor
{
public:
    OrdinaryCursor();
    ~OrdinaryCursor();
    Q_DISABLE_COPY_MOVE(OrdinaryCursor)

private:
    QList<QCursor> m_lifted; // innermost first
};

} // namespace kodal::ui
