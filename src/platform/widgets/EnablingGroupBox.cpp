#include "platform/widgets/EnablingGroupBox.h"

#include "platform/widgets/PageControl.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBox>

namespace kodal::widgets {

namespace {

template <class Container> QWidgetList pagesOf(const Container &container)
{
    QWidgetList pages;
    for (int i = 0; i < container.count(); ++i)
        pages.append(container.widget(i));
    return pages;
}

// The widgets a form put into `widget`, when it is a container; a control's own parts are not listed.
QWidgetList formChildren(const QWidget &widget)
{
    if (auto *tabs = qobject_cast<const QTabWidget *>(&widget))
        return pagesOf(*tabs);
    if (auto *stack = qobject_cast<const QStackedWidget *>(&widget))
        return pagesOf(*stack);
    if (auto *toolBox = qobject_cast<const QToolBox *>(&widget))
        return pagesOf(*toolBox);
    if (auto *splitter = qobject_cast<const QSplitter *>(&widget))
        return pagesOf(*splitter);
    if (auto *pages = qobject_cast<const PageControl *>(&widget)) {
        QWidgetList list;
        for (int i = 0; i < pages->count(); ++i)
            list.append(pages->page(i));
        return list;
    }
    if (auto *scrollArea = qobject_cast<const QScrollArea *>(&widget))
        return scrollArea->widget() ? QWidgetList{scrollArea->widget()} : QWidgetList{};
    const QMetaObject *type = widget.metaObject();
    if (type == &QWidget::staticMetaObject || type == &QFrame::staticMetaObject ||
        qobject_cast<const QGroupBox *>(&widget))
        return widget.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    return {};
}

} // namespace

EnablingGroupBox::EnablingGroupBox(QWidget *parent) : QGroupBox(parent) {}

EnablingGroupBox::EnablingGroupBox(const QString &title, QWidget *parent) : QGroupBox(title, parent) {}

void EnablingGroupBox::changeEvent(QEvent *event)
{
    // Qt reports a change of the state in effect; the box acts only when its own setting is what changed.
    if (event->type() == QEvent::EnabledChange) {
        const bool own = !testAttribute(Qt::WA_ForceDisabled);
        if (own != m_ownEnabled) {
            m_ownEnabled = own;
            passOn(*this, own);
        }
    }
    // After the walk, so that a checkable box that is unchecked keeps its contents disabled.
    QGroupBox::changeEvent(event);
}

void EnablingGroupBox::passOn(QWidget &container, bool enabled) const
{
    for (QWidget *child : formChildren(container)) {
        // The contents first, then the child: a panel's entries are set before the panel.
        passOn(*child, enabled);
        // Only plain labels stand aside; classes built on a label (a picture) follow the box.
        if (!m_affectLabels && child->metaObject() == &QLabel::staticMetaObject)
            continue;
        child->setEnabled(enabled);
    }
}

} // namespace kodal::widgets
