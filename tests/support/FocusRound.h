#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace kodal::test {

// The parts of an editor window the focus passes on Tab (or Shift+Tab) from `start` round to it again, each
// visit named once: "navigator", "pages", "buttons", or another control's own object name; "(nothing)"
// where the focus was lost, which ends the round.
inline QStringList focusRound(QWidget *start, const QWidget *navigator, const QWidget *pages, bool forward)
{
    const auto partOf = [&](const QWidget *w) {
        if (navigator->isAncestorOf(w))
            return QStringLiteral("navigator");
        if (pages->isAncestorOf(w))
            return QStringLiteral("pages");
        if (qobject_cast<const QAbstractButton *>(w))
            return QStringLiteral("buttons");
        return w->objectName();
    };
    QStringList parts;
    for (int key = 0; key < 200; ++key) {
        QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab);
        const QWidget *now = QApplication::focusWidget();
        if (!now) {
            parts.append(QStringLiteral("(nothing)"));
            break;
        }
        if (now == start)
            break;
        if (parts.isEmpty() || parts.last() != partOf(now))
            parts.append(partOf(now));
    }
    return parts;
}

} // namespace kodal::test
