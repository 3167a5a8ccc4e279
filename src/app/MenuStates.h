#pragma once

#include <QHash>

class QAction;
class QMenu;

namespace kodal::app {

class ApplicationContext;
class MainWindow;

// The states of the main window's commands: the user's rights first, then the window's own data rules on
// what the rights leave enabled and visible, then the pop-up twins and the menu band's buttons.
class MenuStates
{
    Q_DISABLE_COPY_MOVE(MenuStates)

public:
    MenuStates(MainWindow &window, ApplicationContext &context);

    // Tells the user security which commands carry rights, as its rights list nests them.
    void registerCommands();
    // Notes which menu holds each item of `menus` (and their submenus); `top` holds the menus themselves.
    void addMenus(const QList<QMenu *> &menus, const QAction *top);
    // Enables, disables and hides the commands by the user's rights and the data.
    void update();
    // An item can be reached only when it and every menu above it are enabled and visible.
    bool isAvailable(const QAction *item) const;

private:
    void addMenu(const QMenu *menu);
    bool applyRight(QAction *item);
    void applyDataRules();
    void syncMenuButtons();

    MainWindow &m_window;
    ApplicationContext &m_context;
    QHash<const QAction *, const QAction *> m_parentOf; // menu item -> the menu holding it
};

} // namespace kodal::app
