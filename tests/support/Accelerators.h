#pragma once

// The accelerator letters (the letter after '&' in a caption) of a menu or a window, and what is wrong with
// them: two items on one letter, or a menu item with none. Shared by the tests that walk the windows.
#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QSet>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTest>
#include <QWidget>

namespace kodal::test {

// The accelerator letter of a caption, lower-cased; null when it has none ("&&" is a plain ampersand).
inline QChar acceleratorOf(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return caption.at(i + 1).toLower();
    }
    return {};
}

// "letter x: A, B" for each letter that more than one caption takes.
inline QStringList clashes(const QList<QString> &captions)
{
    QMap<QChar, QStringList> byLetter;
    for (const QString &caption : captions) {
        if (const QChar letter = acceleratorOf(caption); !letter.isNull())
            byLetter[letter].append(caption);
    }
    QStringList found;
    for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it) {
        if (it.value().size() > 1)
            found.append(QStringLiteral("letter %1: %2").arg(it.key()).arg(it.value().join(QStringLiteral(", "))));
    }
    return found;
}

// The faults of one menu and, below it, of its submenus: clashes, and visible items without a letter.
inline QStringList menuFaults(const QMenu *menu)
{
    QStringList faults;
    QList<QString> captions;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible() || action->text().isEmpty())
            continue;
        captions.append(action->text());
        if (acceleratorOf(action->text()).isNull())
            faults.append(QStringLiteral("%1: no letter for %2").arg(menu->title(), action->text()));
        if (action->menu())
            faults += menuFaults(action->menu());
    }
    for (const QString &clash : clashes(captions))
        faults.append(menu->title() + QStringLiteral(": ") + clash);
    return faults;
}

// The captions of a window that the user reaches by Alt+letter while they are shown: its buttons, the
// labels of its entries, checkable group boxes, the tabs of its tab bars and its menu bar's menus.
inline QStringList windowCaptions(const QWidget *window)
{
    QStringList captions;
    const auto shown = [window](const QWidget *w) { return w->isVisibleTo(window) && w->window() == window; };
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (shown(button) && !qobject_cast<const QTabBar *>(button->parentWidget()))
            captions.append(button->text());
    }
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (shown(label) && label->buddy() && label->textFormat() != Qt::RichText)
            captions.append(label->text());
    }
    for (const QGroupBox *box : window->findChildren<QGroupBox *>()) {
        if (shown(box))
            captions.append(box->title());
    }
    for (const QTabBar *bar : window->findChildren<QTabBar *>()) {
        if (!shown(bar))
            continue;
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->isTabVisible(i))
                captions.append(bar->tabText(i));
        }
    }
    for (const QMenuBar *bar : window->findChildren<QMenuBar *>()) {
        if (!shown(bar))
            continue;
        for (const QAction *menu : bar->actions()) {
            if (menu->isVisible())
                captions.append(menu->text());
        }
    }
    return captions;
}

// The clashes among the captions a window shows now, named by the window.
inline QStringList windowFaults(const QWidget *window)
{
    QStringList faults;
    for (const QString &clash : clashes(windowCaptions(window)))
        faults.append(window->objectName() + QStringLiteral(": ") + clash);
    return faults;
}

// The faults of the menus a window owns: those of its menu bar and its pop-up menus, with their submenus.
inline QStringList windowMenuFaults(const QWidget *window)
{
    QStringList faults;
    for (const QMenu *menu : window->findChildren<QMenu *>()) {
        // The overflow list of a tool bar repeats its buttons, which carry pictures rather than captions.
        const QWidget *owner = menu->parentWidget();
        if (qobject_cast<const QToolButton *>(owner) && qobject_cast<const QToolBar *>(owner->parentWidget()))
            continue;
        faults += menuFaults(menu);
    }
    faults.removeDuplicates();
    return faults;
}

// The tab bars a window shows now.
inline QList<QTabBar *> shownTabBars(QWidget *window)
{
    QList<QTabBar *> bars;
    for (QTabBar *bar : window->findChildren<QTabBar *>()) {
        if (bar->isVisibleTo(window) && bar->window() == window)
            bars.append(bar);
    }
    return bars;
}

// The clashes of every page of a window: the page it shows, then each tab of each tab row it shows, clicked
// as a user clicks it, with the inner rows that tab brings up walked the same way. `walked`: the rows an
// enclosing page is walking already. Each row is left on the tab it showed.
inline QStringList pageFaults(QWidget *window, const QString &where = {}, QSet<QTabBar *> walked = {})
{
    QStringList faults;
    for (const QString &fault : windowFaults(window))
        faults.append(where.isEmpty() ? fault : where + QStringLiteral(" > ") + fault);
    QList<QTabBar *> bars;
    for (QTabBar *bar : shownTabBars(window)) {
        if (!walked.contains(bar))
            bars.append(bar);
    }
    for (QTabBar *bar : bars)
        walked.insert(bar);
    for (QTabBar *bar : bars) {
        const int shownFirst = bar->currentIndex();
        for (int i = 0; i < bar->count(); ++i) {
            if (i == shownFirst || !bar->isTabVisible(i) || !bar->isTabEnabled(i))
                continue;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            // A page built the first time it shows has its controls shown by queued events, as the user
            // sees them a moment after the click.
            QCoreApplication::processEvents();
            const QString page = (where.isEmpty() ? QString() : where + QStringLiteral(" > ")) + bar->tabText(i);
            if (bar->currentIndex() != i) {
                faults.append(window->objectName() + QStringLiteral(": the tab does not open: ") + page);
                continue;
            }
            faults += pageFaults(window, page, walked);
        }
        if (shownFirst >= 0 && bar->currentIndex() != shownFirst)
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(shownFirst).center());
    }
    faults.removeDuplicates();
    return faults;
}

} // namespace kodal::test
