#pragma once

#include "forms/HelpContexts.h"

#include <QMainWindow>

#include <memory>

class QLabel;
class QMenu;
class QTreeWidgetItem;

namespace Ui {
class ReportExplorerWindow;
}

namespace kodal::report {
class ReportExplorer;
class ReportStore;
} // namespace kodal::report

namespace kodal::reports {

class FolderTree;
class ReportItemList;

// The report explorer window (TrbExplorerfrm): the folder tree on the left, the contents of the shown folder
// on the right, menus, toolbar, status bar and two pop-up menus. Every folder and report is read and written
// through the explorer component handed to it; reports are opened, printed and previewed, and new ones made,
// through the component's handlers. Its window and view settings live in the INI file given, read as it is
// made and written when it is destroyed.
class ReportExplorerWindow : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportExplorerWindow)
public:
    static constexpr int helpContext = forms::help::ReportExplorer;

    ReportExplorerWindow(report::ReportExplorer &explorer, const QString &settingsPath,
                         QWidget *parent = nullptr);
    ~ReportExplorerWindow() override;

    report::ReportExplorer &explorer() { return m_explorer; }
    // Shows the window modally and returns when it is closed.
    void exec();
    // Builds the tree again, shows the component's current folder and selects its current item by name.
    void refresh();
    // Shows the folder of that identifier (0 the root, -2 the Recycle Bin); the first node when it is gone.
    void showFolder(int folderId);
    int shownFolderId() const;

    FolderTree *folderTree() const;
    ReportItemList *itemList() const { return m_list; }

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Esc that no control of the window used closes it, as Esc closes every other window.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setImages();
    void connectCommands();
    void buildPopups();
    void restoreSettings();
    void saveSettings() const;
    QRect defaultBounds() const;
    void buildTree();
    void setBinImage();
    void setOpenImage(QTreeWidgetItem *node, bool open);
    QString pathOf(const QTreeWidgetItem *node) const;
    bool treeFocused() const;

    void updateTreeStates(const QTreeWidgetItem *node, bool alreadyOpen);
    void updateListStates();
    void updateStatusBar();

    void openCommand();
    void openReport(int itemId);
    void performOnSelected(int action);
    void newFolder();
    void newReport();
    void deleteCommand();
    void renameCommand();
    bool canEditNode(const QTreeWidgetItem *node) const;
    void nodeRenamed(QTreeWidgetItem *node);
    void setStyle(bool list);
    void upOneLevel();
    void prepareFolderPopup();
    void emptyRecycleBin();
    void folderDropped(int folderId, QTreeWidgetItem *target);
    void entriesDropped(QTreeWidgetItem *target);
    void help();
    void showError(const QString &message);
    void tellReadFailure(const QString &message);
    bool inRecycleBin(int folderId) const;
    QTreeWidgetItem *neighbourOf(const QTreeWidgetItem *node) const;

    report::ReportExplorer &m_explorer;
    report::ReportStore &m_store;
    QString m_settingsPath;
    std::unique_ptr<Ui::ReportExplorerWindow> m_ui;
    ReportItemList *m_list;
    QMenu *m_reportsPopup;
    QMenu *m_foldersPopup;
    QLabel *m_countPanel;
    QLabel *m_sizePanel;
    QString m_helpFile;
    bool m_building = false;
    bool m_readFailureTold = false;
};

// The help file of the report tools in the program's "Help" folder (the explorer's Help command, the
// designer's help).
QString reportHelpFile();

// Registers the explorer window with the report layer, so that every run of a report::ReportExplorer shows
// it, with its settings in builderSettingsPath().
void registerExplorerWindow();

} // namespace kodal::reports
