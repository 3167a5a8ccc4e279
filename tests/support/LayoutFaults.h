#pragma once

// What a user sees cut at a window's size: a control that reaches past the edge of the widget holding it
// (its lower part, often a scroll bar, is simply not drawn), a caption wider than its label, and a scroll
// area or list that needs a horizontal scroll bar. Shared by the tests that look at windows at their
// designed size.
#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>

namespace kodal::test {

inline QString describe(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Is `w` the content of a scroll area (the viewport or what the viewport shows), which may be larger than
// the area on purpose?
inline bool scrolledContent(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(p))
            return area->viewport()->isAncestorOf(w);
    }
    return false;
}

// The visible widgets inside `window` that reach past their parent, and the plain-text labels whose caption
// needs more width than they have.
inline QStringList cutControls(const QWidget *window)
{
    QStringList faults;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->window() != window || !w->parentWidget() || scrolledContent(w))
            continue;
        if (w->isWindow())
            continue;
        if (!w->parentWidget()->rect().contains(w->geometry()))
            faults.append(QStringLiteral("%1 cut by %2").arg(describe(w), describe(w->parentWidget())));
        const auto *label = qobject_cast<const QLabel *>(w);
        if (label && !label->wordWrap() && label->pixmap().isNull() && label->textFormat() != Qt::RichText &&
            !Qt::mightBeRichText(label->text())) {
            QString text = label->text();
            text.remove(QLatin1Char('&'));
            const int needed = label->fontMetrics().horizontalAdvance(text) + 2 * label->margin();
            if (needed > label->contentsRect().width())
                faults.append(QStringLiteral("\"%1\" clipped").arg(text));
        }
    }
    return faults;
}

// The scroll areas and lists inside `window` that show a horizontal scroll bar.
inline QStringList sidewaysScrolling(const QWidget *window)
{
    QStringList faults;
    for (const QAbstractScrollArea *area : window->findChildren<QAbstractScrollArea *>()) {
        if (area->isVisibleTo(window) && area->horizontalScrollBar()->isVisibleTo(window))
            faults.append(describe(area) + QStringLiteral(" scrolls sideways"));
    }
    return faults;
}

} // namespace kodal::test
