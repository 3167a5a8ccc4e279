#pragma once

#include "forms/MainCommands.h"

#include <QMainWindow>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QToolBar;
class QTreeWidgetItem;

namespace Ui {
class MainWindow;
class CurrentEmployeePanel;
} // namespace Ui

namespace kodal::system {
class IniFile;
}
namespace kodal::widgets {
class DataGrid;
}

namespace kodal::app {

class ApplicationContext;
class EmployeeListPanel;
class MenuStates;
class StartupWork;
struct StartupCounts;
struct StartupPass;

// The main window (component Mainfrm): the employee list of the logged-in user, the current employee every
// editor works on, the commands in menus, the grid's pop-up menu, tool bands and the explorer tree, and the
// status bar. The menus are shown by the menu band (tbMainMenu), not by a menu bar.
class MainWindow : public QMainWindow, public forms::MainCommands
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    // The settings group the window's state has always been kept under.
    static inline const QString SettingsGroup = QStringLiteral("TMainfrm");

    explicit MainWindow(ApplicationContext &context, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Start-up, in this order: log the user in (false: the program ends without showing anything), create
    // the data module (false: the program ends), then restore the stored window state. The first show opens
    // the employee list.
    bool logIn();
    bool initialize();
    void restoreSettings();

    ApplicationContext &context() const { return m_context; }

    // Recomputes the list controls, navigation buttons and status bar.
    void updateStates();
    // Enables, disables and hides the commands by the user's rights and the data.
    void updateMenuStates();
    void updateCaption();
    // Recounts the employees the user may see and those the filter passes.
    void recountEmployees();
    // The same count made off the user-interface thread: the status bar says "counting…" until it is shown,
    // and the list takes it as its own (its whole extent).
    void recountEmployeesLater();
    // Switches Database1 to the alias "Kodal" or "KodalSamples".
    void switchDatabase(const QString &alias);
    void clearFilter();
    void refresh();
    // Deletes the current employee with every row of it, after the user confirms.
    void deleteEmployee();
    // The calculated-fields pass over every employee, or over those whose rows lie in `rowIds` only (those
    // an import wrote); `silent` leaves out the closing message (at start, after an import, after emptying
    // tables). Returns whether it completed.
    bool updateCalculatedFields(bool silent, const std::optional<std::pair<qint64, qint64>> &rowIds = {});
    // Recalculates every employee's leave balances under the progress window; a failure is told.
    void updateLeaveTallies();
    // The same, the failure thrown (DatabaseError) to the caller, whose transaction it may be part of.
    void recalculateLeaveTallies();

    security::UserSecurity *userSecurity() const override;
    void userLabelsChanged() override;
    bool isCommandAvailable(const QString &name) const override;
    void runCommand(const QString &name) override;
    // Opens the employee editor modally on a main tab and sub-page (objectNames; an empty sub-page for none).
    void openEmployeeEditor(const QString &tab, const QString &subPage);
    bool hireApplicant(applicants::ApplicantDataModule &applicants) override;
    EmployeeListPanel *employeeList() const;
    widgets::DataGrid *employeeGrid() const;
    QAction *action(const QString &name) const;
    QTreeWidgetItem *explorerNode(const QAction *action) const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Building the window (MainWindowUi.cpp).
    void setupForm();
    void nameMenus();
    void createMenuBand();
    void setToolIcons();
    void createStatusPanels();
    void connectList();

    // Login, start-up and close (MainWindow.cpp).
    void showWelcomeOnce();
    void rememberLogin(bool loggedIn);
    void openEmployeeList();
    void onActivated();
    bool saveFilter();
    void saveLayout();
    void applyRestriction();
    void restoreFilter(const system::IniFile &ini);

    // The counts and the calculated-fields pass at start-up, off the user-interface thread
    // (MainWindowStartup.cpp).
    void startStartupWork();
    void showStartupCounts(const StartupCounts &counts);
    void showStartupPass(const StartupPass &pass);
    // Waits for the start-up work and shows what it found: before a command that writes many rows.
    void finishStartupWork();
    // Stops the start-up work: before the database closes.
    void cancelStartupWork();

    // Stored state (MainWindowSettings.cpp).
    void saveSettings();
    void restoreBandOrder();
    void saveBandOrder();
    QStringList bandOrder() const;
    QString bandControlName(const QToolBar *band) const;

    // Commands (MainWindowCommands.cpp).
    void bindCommands();
    void moveCurrent(const QAction *button);
    void toggleView(QAction *item, QWidget *part);
    void toggleExplorer();
    void showUsersAdministration();
    void changePassword();
    void markDatabaseNodes();
    // The employee editor commands (MainWindowEditorCommands.cpp).
    void bindEditorCommands();

    // Commands on the records and the program's own windows (MainWindowRecords.cpp).
    void bindRecordCommands();
    void openForms();
    void showAbout();
    // The reports (MainWindowReports.cpp).
    void bindReportCommands();
    // Benefits eligibility and the applicant tracker (MainWindowBenefitsApplicants.cpp).
    void bindBenefitsAndApplicantCommands();
    // The leave settings and the year-end leave reset (MainWindowLeave.cpp).
    void bindLeaveCommands();
    void openLeaveSettings();
    void openResetLeave();

    // The New Employee Wizard (MainWindowWizardCommands.cpp).
    void bindWizardCommands();
    void addEmployee(applicants::ApplicantDataModule *hireFrom);
    // The employee filter, the export dialog and emptying tables (MainWindowDataTools.cpp).
    void bindDataToolCommands();
    void openFilterWindow();
    void openExportDialog();
    void openEmptyTables();
    // The import command and the work after an import that wrote rows (MainWindowImport.cpp).
    void bindImportCommand();
    void importEmployees();
    void completeDetailTables();

    // The company set-up window and pick-list maintenance (MainWindowCompanyCommands.cpp).
    void bindCompanyCommands();
    void openCompanySetup();
    void openListsMaintenance();

    // The explorer tree (MainWindowExplorer.cpp).
    void createExplorerNodes();
    void runExplorerNode(QTreeWidgetItem *item);
    void explorerNodeChanged(QTreeWidgetItem *item, int column);
    void hideExplorerNodes();
    bool hideEmptyGroups(QTreeWidgetItem *node);

    ApplicationContext &m_context;
    std::unique_ptr<Ui::MainWindow> m_ui;
    std::unique_ptr<Ui::CurrentEmployeePanel> m_employeeUi;
    std::unique_ptr<MenuStates> m_menuStates;
    QWidget *m_pnlCurrentEmployee = nullptr;
    QLabel *m_panels[3] = {nullptr, nullptr, nullptr};
    QList<QToolBar *> m_bandOrder;
    std::optional<bool> m_promptChecked;
    int m_reloginHandler = 0; // the login handler that answers with the remembered login
    bool m_shown = false;
    bool m_stateSaved = false;
    applicants::ApplicantDataModule *m_hireFrom = nullptr; // the applicants being hired from, during a hire
    std::unique_ptr<StartupWork> m_startupWork;
    std::unique_ptr<StartupWork> m_countWork; // recountEmployeesLater()
};

} // namespace kodal::app
