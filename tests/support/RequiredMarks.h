#pragma once

// How a window marks its required entries, as a user sees it: the colour of each label's caption.
#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QStringList>
#include <QWidget>

namespace kodal::test {

// The one colour of a required entry's caption, in every window.
inline const QColor kRequiredColour(0x80, 0, 0);

// The names of the labels inside `part` whose caption is drawn in the required colour, and of those that
// caption a required entry (tag 19, or a wizard's mandatory entry) but are drawn otherwise.
struct RequiredMarks
{
    QStringList marked;
    QStringList unmarkedRequired;
};

inline RequiredMarks requiredMarks(QWidget *part)
{
    RequiredMarks marks;
    for (QLabel *label : part->findChildren<QLabel *>()) {
        if (!label->isEnabled())
            continue;
        label->ensurePolished();
        const bool marked = label->palette().color(QPalette::WindowText) == kRequiredColour;
        const QWidget *entry = label->buddy();
        const bool required =
            entry && (entry->property("tag").toInt() == 19 || entry->property("mandatory").toBool());
        if (marked)
            marks.marked.append(label->objectName());
        else if (required)
            marks.unmarkedRequired.append(label->objectName());
    }
    marks.marked.sort();
    return marks;
}

} // namespace kodal::test
