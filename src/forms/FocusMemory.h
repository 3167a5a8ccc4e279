#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace kodal::forms {

// The entry of a window that last had the focus (buttons do not count), so that the user carries on there
// after Help. Held by the window as a member: it stops following the focus before the window's controls go.
class FocusMemory
{
public:
    explicit FocusMemory(QWidget &window);
    ~FocusMemory();
    Q_DISABLE_COPY_MOVE(FocusMemory)

    // Gives the focus back to the remembered entry when it can still take it.
    void restore() const;

private:
    QPointer<QWidget> m_remembered;
    QMetaObject::Connection m_follower;
};

} // namespace kodal::forms
