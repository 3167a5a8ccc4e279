#pragma once

#include "forms/MainCommands.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace kodal::security {
class UserSecurity;
}
namespace kodal::system {
class IniFile;
}
namespace kodal::widgets {
class DataGrid;
class DBRecordSearchCombo;
} // namespace kodal::widgets

namespace kodal::app {

class WelcomeDialog;

// The main window: the employee list of the logged-in user, the current employee every editor works on,
// the commands in menus, the grid's pop-up menu, tool bars and the explorer tree, and the status bar.
class MainWindow : public QMainWindow, public forms::MainCommands
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Start-up, in this order: log the user in (false: the program ends without showing anything), the
    // creation handler (false: the program ends), then restoring the stored window state. Showing the
    // window runs FormShow, activating it FormActivate.
    bool LoginUser();
    bool FormCreate();
    void RestoreState();

    // Recomputes the list controls, navigation buttons and status bar.
    void SetFormFunctions(QObject *sender = nullptr);
    // Moves the employee query as the navigation button `sender` says, then selects the current row.
    void SetGridFunctions(QObject *sender);
    // Enables, disables and hides the commands by the user's rights and the data.
    void SetMenuItemStates();
    void FillGotoCombo();
    void SetMainCaption();
    // Recounts EmployeeCount (the employees the user may see) and FilteredCount (those the filter passes).
    void RecountEmployees();
    // Switches Database1 to the alias "Kodal" or "KodalSamples".
    void SetUsersDatabase(const QString &alias);
    void tbClearFilterClick();
    void tbRefreshBtnClick();
    void grdEmployeeListHeadingClick(const QString &fieldName);

    security::UserSecurity *userSecurity() const override { return m_usersCS; }
    void userLabelsChanged() override;
    widgets::DataGrid *employeeGrid() const { return m_grid; }
    QAction *action(const QString &name) const;
    QTreeWidgetItem *explorerNode(const QAction *action) const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Building the window (MainWindowUi.cpp).
    void setupUi();
    void createMenus();
    void createGridPopupMenu();
    void createToolBars();
    QWidget *createCurrentEmployeePanel();
    QWidget *createExplorer();
    QWidget *createListArea();
    void createStatusBar();
    void createExplorerNodes();
    QAction *addItem(QMenu *menu, const char *name, const QString &caption);
    void addEventItems(QMenu *menu, bool popup);
    QMenu *addSubMenu(QMenu *menu, const char *name, const QString &caption);

    // Start-up and close (MainWindow.cpp).
    void UsersCS1BeforeLogin();
    void UsersCS1AfterLogin(bool loggedIn);
    void FormShow();
    void FormActivate();
    bool FormCloseQuery();
    void FormClose();
    void RestoreBandOrder();
    void SaveBandOrder();
    QStringList bandOrder() const;
    QString bandControlName(const QToolBar *band) const;
    void SaveState();
    void ApplyRestriction();
    void RestoreFilter(const system::IniFile &ini);
    void registerCommands();
    void bindCommands();

    // The list (MainWindowList.cpp).
    void setupGrid();
    void showGrid();
    void saveGridLayout();
    // The list's headings (all but the fixed name column) from the employee query's display labels.
    void setGridHeadings();
    void GotoComboChange(const QString &text);
    void goToColumn(const QString &heading);
    void toggleView(QAction *item, QWidget *part);
    void mnuExplorerClick();

    // Commands (MainWindowCommands.cpp).
    void tvExplorerDblClick(QTreeWidgetItem *item);
    void tvExplorerItemChanged(QTreeWidgetItem *item, int column);
    void smnuUsersAdministrationClick();
    void mnuChangePasswordClick();
    void mnuColumnsClick();
    void markDatabaseNodes();

    // Menu states (MainWindowMenuStates.cpp).
    bool applyRight(QAction *item);
    bool isAvailable(const QAction *item) const;
    void hideExplorerNodes();
    bool hideEmptyGroups(QTreeWidgetItem *node);
    void syncMenuButtons();

    security::UserSecurity *m_usersCS = nullptr;
    int m_reloginHandler = 0; // the login handler that answers with the remembered login
    widgets::DataGrid *m_grid = nullptr;
    QToolBar *m_tbMainMenu = nullptr;
    QToolBar *m_tbMainToolBar = nullptr;
    QToolBar *m_bandCurrentEmployee = nullptr;
    QWidget *m_pnlCurrentEmployee = nullptr;
    widgets::DBRecordSearchCombo *m_employeeList = nullptr;
    QLabel *m_dateLbl = nullptr;
    QWidget *m_pnlMainMenuTree = nullptr;
    QLabel *m_hdrExplorer = nullptr;
    QTreeWidget *m_tvExplorer = nullptr;
    QSplitter *m_splitter = nullptr;
    QWidget *m_pnlColumnView = nullptr;
    QComboBox *m_gotoCombo = nullptr;
    QMenu *m_popGridMenu = nullptr;
    QAction *m_mainMenu = nullptr;
    QLabel *m_panels[3] = {nullptr, nullptr, nullptr};
    QHash<const QAction *, const QAction *> m_parentOf; // menu item -> the menu holding it
    QList<QToolBar *> m_bandOrder;
    std::optional<bool> m_promptChecked;
    bool m_shown = false;
    bool m_stateSaved = false;
};

// The one main window; null before it is created and after it is gone.
inline QPointer<MainWindow> Mainfrm;

} // namespace kodal::app
