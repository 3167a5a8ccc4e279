#pragma once

// The clicks a test makes inside a window on the way to another, as a user makes them: a tab, an entry of a
// list or tree, a button that changes the window itself.
#include "Accelerators.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace kodal::test {

// Clicks the entry of a list or tree the window shows whose text starts with `text`, as a user picks it
// (a tree opens the branches above it); whether it became the current entry. "view:text" looks only in
// the view of that name (a folder shows in the tree and in the list beside it).
inline bool pickEntry(QWidget *window, QString text)
{
    QString viewName;
    if (const qsizetype colon = text.indexOf(u':'); colon > 0) {
        viewName = text.left(colon);
        text = text.mid(colon + 1);
    }
    for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
        if (qobject_cast<QHeaderView *>(view) || !view->isVisibleTo(window) || !view->model() ||
            (!viewName.isEmpty() && view->objectName() != viewName))
            continue;
        const QModelIndexList found =
            view->model()->match(view->model()->index(0, 0, view->rootIndex()), Qt::DisplayRole, text, 1,
                                 Qt::MatchStartsWith | Qt::MatchRecursive | Qt::MatchWrap);
        if (found.isEmpty())
            continue;
        view->scrollTo(found.constFirst());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(found.constFirst()).center());
        return view->currentIndex() == found.constFirst();
    }
    return false;
}

// Clicks a tab the window shows: "n", the n-th tab of its first tab row, or the tab of that caption in
// any row. Whether the tab is then the current one.
inline bool clickTab(QWidget *window, const QString &tabName)
{
    bool isIndex = false;
    const int index = tabName.toInt(&isIndex);
    for (QTabBar *bar : shownTabBars(window)) {
        int tab = isIndex ? index : -1;
        for (int i = 0; !isIndex && i < bar->count(); ++i) {
            if (bar->tabText(i) == tabName)
                tab = i;
        }
        if (tab < 0 || tab >= bar->count()) {
            if (isIndex)
                return false;
            continue;
        }
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        QCoreApplication::processEvents();
        return bar->currentIndex() == tab;
    }
    return false;
}

inline bool isStepInWindow(const QString &step)
{
    return step.startsWith(QLatin1String("tab:")) || step.startsWith(QLatin1String("press:")) ||
           step.startsWith(QLatin1String("pick:"));
}

// A click that stays in the window, as a user makes it: "tab:n" or "tab:caption" (see clickTab),
// "press:caption" on a button that changes the window itself ("&Options >>"), "pick:text" on an entry of
// its lists or trees. Whether it could be made.
inline bool stepInWindow(QWidget *window, const QString &step)
{
    if (step.startsWith(QLatin1String("pick:")))
        return pickEntry(window, step.mid(5));
    if (step.startsWith(QLatin1String("tab:")))
        return clickTab(window, step.mid(4));
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->text() == step.mid(6)) {
            QTest::mouseClick(button, Qt::LeftButton);
            QCoreApplication::processEvents();
            return true;
        }
    }
    return false;
}

// Opens a window the way a user reaches it: `command` (a main-window command), then in each window that comes
// up the next step of `path` (see stepInWindow; "action:name" picks the window's menu command of that name,
// any other step presses the button of that name, which must show and be enabled). The last window opened
// is handed to `look`; then every window opened is closed again as the user closes it. Returns what went
// wrong, empty when the walk reached its window.
inline QString walkToWindow(QAction &command, QStringList path, const std::function<void(QWidget *)> &look)
{
    QList<QPointer<QWidget>> chain;
    QString fault;
    bool closing = false;
    QTimer timer;
    timer.setInterval(20);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        QWidget *window = QApplication::activeModalWidget();
        if (closing) {
            if (window && chain.contains(window))
                window->close();
            else if (!window)
                timer.stop();
            return;
        }
        if (!window || !window->isVisible() || chain.contains(window)) {
            if (waited.elapsed() > 20000) {
                fault = QStringLiteral("no window came up after ") + QString::number(chain.size());
                closing = true;
            }
            return;
        }
        chain.append(window);
        const auto stop = [&](const QString &why) {
            fault = window->objectName() + why;
            closing = true;
            window->close();
        };
        // First the clicks inside the window (tabs, buttons that change it, entries picked).
        while (chain.size() <= path.size()) {
            const QString step = path.at(chain.size() - 1);
            if (!isStepInWindow(step))
                break;
            if (!stepInWindow(window, step))
                return stop(QStringLiteral(": cannot take the step ") + step);
            path.removeAt(chain.size() - 1);
        }
        if (chain.size() > path.size()) {
            look(window);
            closing = true;
            window->close();
            return;
        }
        if (const QString step = path.at(chain.size() - 1); step.startsWith(QLatin1String("action:"))) {
            auto *menuCommand = window->findChild<QAction *>(step.mid(7));
            if (!menuCommand || !menuCommand->isEnabled())
                return stop(QStringLiteral(": cannot pick ") + step);
            waited.restart();
            QTimer::singleShot(0, menuCommand, &QAction::trigger);
            return;
        }
        // Only a button the user sees on the page shown can be pressed.
        auto *button = window->findChild<QAbstractButton *>(path.at(chain.size() - 1));
        if (!button || !button->isVisible() || !button->isEnabled())
            return stop(QStringLiteral(": cannot press ") + path.at(chain.size() - 1));
        waited.restart();
        QTimer::singleShot(0, button, &QAbstractButton::click);
    });
    timer.start();
    command.trigger();
    timer.stop();
    if (fault.isEmpty() && chain.size() != path.size() + 1)
        fault = command.objectName() + QStringLiteral(" opened no window");
    return fault;
}

} // namespace kodal::test
