/*
 * Passes a group box's enabled state down through every widget it contains. setEnabled compares
 * with the last state it passed on and, only on a change, walks the widget tree recursively before
 * setting the box itself.
 */
#include "core/TfshEnableGroup.h"

#include <QLabel>

namespace kodal::core {

TfshEnableGroup::TfshEnableGroup(QWidget *parent) : QGroupBox(parent)
{
}

TfshEnableGroup::TfshEnableGroup(const QString &title, QWidget *parent) : QGroupBox(title, parent)
{
}

void TfshEnableGroup::setEnabled(bool enabled)
{
    // Only a change walks the tree, so setting the same state again leaves alone children whose
    // state was set one by one in between.
    if (enabled != m_storedEnabled) {
        m_storedEnabled = enabled;
        walk(this, enabled);
    }
    QGroupBox::setEnabled(enabled);
}

void TfshEnableGroup::walk(QWidget *container, bool enabled)
{
    for (QObject *object : container->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child)
            continue;
        // A widget with children of its own is walked first, so its contents take the state before
        // it does.
        if (child->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            walk(child, enabled);
        // Only plain labels stand aside; classes built on a label follow the box.
        if (!m_affectLabels && child->metaObject() == &QLabel::staticMetaObject)
            continue;
        // A nested group goes through its own setEnabled, which updates its stored state and walks
        // its contents again.
        if (auto *group = qobject_cast<TfshEnableGroup *>(child))
            group->setEnabled(enabled);
        else
            child->setEnabled(enabled);
    }
}

} // namespace kodal::core
