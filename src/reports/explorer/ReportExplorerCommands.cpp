// The explorer window's commands and their states.
#include "reports/explorer/ReportExplorerWindow.h"

#include "ui_ReportExplorerWindow.h"

#include "platform/data/DatabaseError.h"
#include "platform/report/explorer/ReportExplorer.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"
#include "reports/explorer/FolderTree.h"
#include "reports/explorer/ReportItemList.h"

#include <QMenu>

#include <algorithm>

namespace kodal::reports {

using report::ReportExplorer;
using report::ReportItemType;
using report::ReportStore;

// Wires menu, popup and toolbar actions to shared handlers so each command runs through one code
// path whatever triggered it, then hooks up the tree and list signals. It dereferences `m_ui` and
// `m_list`, so both must exist first; calling it twice would connect every handler twice.
void ReportExplorerWindow::connectCommands()
{
    Ui::ReportExplorerWindow &u = *m_ui;
    // `this` is the context object, so every connection is dropped when the window is destroyed.
    const auto on = [this](auto *sender, auto signal, auto slot) { connect(sender, signal, this, slot); };
    for (QAction *a : {u.mniOpen, u.ppmReportsOpen})
        on(a, &QAction::triggered, [this] { openCommand(); });
    // Open from the folder popup only expands the node; it does not change the folder that is
    // shown.
    on(u.ppmFoldersOpen, &QAction::triggered, [this] {
        if (QTreeWidgetItem *node = m_ui->trvFolders->currentItem())
            node->setExpanded(true);
    });
    for (QAction *a : {u.mniNewFolder, u.ppmReportsNewFolder, u.ppmFoldersNewFolder})
        on(a, &QAction::triggered, [this] { newFolder(); });
    for (QAction *a : {u.mniNewReport, u.ppmReportsNewReport, u.ppmFoldersNewReport})
        on(a, &QAction::triggered, [this] { newReport(); });
    for (QAction *a : {u.mniPrint, u.ppmReportsPrint})
        on(a, &QAction::triggered, [this] { performOnSelected(int(ReportExplorer::ItemAction::Print)); });
    for (QAction *a : {u.mniPrintPreview, u.ppmReportsPrintPreview})
        on(a, &QAction::triggered, [this] { performOnSelected(int(ReportExplorer::ItemAction::Preview)); });
    for (QAction *a : {u.mniDelete, u.ppmReportsDelete})
        on(a, &QAction::triggered, [this] { deleteCommand(); });
    for (QAction *a : {u.mniRename, u.ppmReportsRename})
        on(a, &QAction::triggered, [this] { renameCommand(); });
    // Focus moves to the tree first because `deleteCommand` and `renameCommand` branch on
    // `treeFocused()`. Otherwise a command from the folder popup could act on the list's selection
    // instead.
    on(u.ppmFoldersDelete, &QAction::triggered, [this] {
        m_ui->trvFolders->setFocus();
        deleteCommand();
    });
    on(u.ppmFoldersRename, &QAction::triggered, [this] {
        m_ui->trvFolders->setFocus();
        renameCommand();
    });
    on(u.ppmFoldersEmptyRecycleBin, &QAction::triggered, [this] { emptyRecycleBin(); });
    on(u.mniClose, &QAction::triggered, [this] { close(); });
    // Uses `toggled`, so a `setChecked` from code also shows or hides the bar.
    on(u.mniViewToolbar, &QAction::toggled, [this](bool shown) { m_ui->tbrExplorer->setVisible(shown); });
    on(u.mniViewStatusBar, &QAction::toggled, [this](bool shown) { m_ui->sbrExplorer->setVisible(shown); });
    for (QAction *a : {u.mniViewList, u.ppmReportsViewList})
        on(a, &QAction::triggered, [this] { setStyle(true); });
    for (QAction *a : {u.mniViewDetails, u.ppmReportsViewDetails})
        on(a, &QAction::triggered, [this] { setStyle(false); });
    on(u.mniHelp, &QAction::triggered, [this] { help(); });
    // A window-wide help shortcut opens help for `helpContext`. It uses the file last chosen by
    // `help()`, or "Kodal.Hlp" until `help()` has run.
    auto *contextHelp = new QAction(this);
    contextHelp->setShortcut(QKeySequence::HelpContents);
    addAction(contextHelp);
    on(contextHelp, &QAction::triggered, [this] {
        ui::Desktop::showHelp(helpContext, this,
                              m_helpFile.isEmpty() ? QStringLiteral("Kodal.Hlp") : m_helpFile);
    });

    on(u.spbUpOneLevel, &QToolButton::clicked, [this] { upOneLevel(); });
    on(u.spbNewFolder, &QToolButton::clicked, [this] { newFolder(); });
    on(u.spbNewReport, &QToolButton::clicked, [this] { newReport(); });
    on(u.spbPrint, &QToolButton::clicked,
       [this] { performOnSelected(int(ReportExplorer::ItemAction::Print)); });
    on(u.spbPrintPreview, &QToolButton::clicked,
       [this] { performOnSelected(int(ReportExplorer::ItemAction::Preview)); });
    on(u.spbDelete, &QToolButton::clicked, [this] { deleteCommand(); });
    on(u.spbViewList, &QToolButton::clicked, [this] { setStyle(true); });
    on(u.spbViewDetails, &QToolButton::clicked, [this] { setStyle(false); });

    FolderTree *tree = u.trvFolders;
    // While `m_building` is set, the current-item changes caused by a rebuild do not load a folder
    // into the list.
    on(tree, &QTreeWidget::currentItemChanged, [this](QTreeWidgetItem *node) {
        if (node && !m_building)
            showFolder(FolderTree::folderId(node));
    });
    on(tree, &QTreeWidget::itemChanged, [this](QTreeWidgetItem *node) { nodeRenamed(node); });
    // The top-level root node is re-expanded as soon as it is collapsed, so it stays open.
    on(tree, &QTreeWidget::itemCollapsed, [this](QTreeWidgetItem *node) {
        if (FolderTree::folderId(node) == ReportStore::rootId && !node->parent())
            node->setExpanded(true);
    });
    on(tree, &FolderTree::folderDropped,
       [this](int id, QTreeWidgetItem *target) { folderDropped(id, target); });
    on(tree, &FolderTree::entriesDropped, [this](QTreeWidgetItem *target) { entriesDropped(target); });
    on(m_list, &ReportItemList::reportOpened, [this](int id) { openReport(id); });
    on(m_list, &ReportItemList::folderOpened, [this](int id) { showFolder(id); });
    on(m_list, &ReportItemList::readFailed, [this](const QString &message) { tellReadFailure(message); });
    // The list renamed a folder, and the matching node follows it. Signals are blocked so
    // `itemChanged` does not reach `nodeRenamed` and rename it a second time. `NameRole` is kept
    // equal to the text so later node changes are not taken for renames.
    on(m_list, &ReportItemList::folderRenamed, [this](int id, const QString &name) {
        if (QTreeWidgetItem *node = m_ui->trvFolders->findFolder(id)) {
            const QSignalBlocker block(m_ui->trvFolders);
            node->setText(0, name);
            node->setData(0, FolderTree::NameRole, name);
            if (node->parent())
                node->parent()->sortChildren(0, Qt::AscendingOrder);
        }
    });
    // The shown folder id is captured before `buildTree`, then shown again after the rebuild.
    on(m_list, &ReportItemList::treeChanged, [this] {
        const int shown = m_list->folderId();
        buildTree();
        showFolder(shown);
    });
    // Passes the selected name to the explorer before recomputing command states and the status
    // bar.
    on(m_list, &ReportItemList::selectionChanged, [this] {
        m_explorer.setCurrentItemName(m_list->selectedName());
        updateListStates();
        updateStatusBar();
    });
    // Command states follow whichever view holds focus; when neither does, only the status bar is
    // updated.
    on(m_list, &ReportItemList::focusChanged, [this] {
        if (m_list->hasFocusedView())
            updateListStates();
        else if (m_ui->trvFolders->hasFocus())
            updateTreeStates(m_ui->trvFolders->currentItem(), false);
        updateStatusBar();
    });
}

// The root (0), the bin (-2) and a null node all count as "no folder": Up, Open, Delete and Rename
// are greyed out. `alreadyOpen` also greys out Open.
void ReportExplorerWindow::updateTreeStates(const QTreeWidgetItem *node, bool alreadyOpen)
{
    Ui::ReportExplorerWindow &u = *m_ui;
    const int id = FolderTree::folderId(node);
    const bool folder = node && id > 0;
    // A folder in the bin is deleted for good only by emptying the bin.
    const bool deletable = folder && !inRecycleBin(id);
    u.spbUpOneLevel->setEnabled(folder);
    u.mniOpen->setEnabled(folder && !alreadyOpen);
    u.ppmFoldersOpen->setEnabled(folder && !alreadyOpen);
    // The enabled property is set by name so tool buttons and actions can share one loop.
    for (QObject *o : std::initializer_list<QObject *>{u.spbDelete, u.mniDelete, u.ppmFoldersDelete})
        o->setProperty("enabled", deletable);
    u.mniRename->setEnabled(folder);
    u.ppmFoldersRename->setEnabled(folder);
}

void ReportExplorerWindow::updateListStates()
{
    Ui::ReportExplorerWindow &u = *m_ui;
    // Nothing is made or opened inside the bin.
    const bool bin = inRecycleBin(m_list->folderId());
    const QList<ListEntry> selection = m_list->selectedEntries();
    const std::optional<ListEntry> selected = m_list->selectedEntry();
    // Print, Preview and Open need a selected report outside the bin.
    const bool report = !bin && selected && selected->type == ReportItemType::Report;
    const bool holdsFolder = std::any_of(selection.begin(), selection.end(),
                                         [](const ListEntry &e) { return e.type == ReportItemType::Folder; });
    const bool selectedFolder = selected && selected->type == ReportItemType::Folder;
    for (QObject *o : std::initializer_list<QObject *>{
             u.spbNewFolder, u.spbNewReport, u.mniNewFolder, u.mniNewReport, u.ppmReportsNewFolder,
             u.ppmReportsNewReport, u.ppmFoldersNewFolder, u.ppmFoldersNewReport})
        o->setProperty("enabled", !bin);
    // The New submenu itself stays enabled; its entries are greyed out one by one above.
    u.mnuNew->setEnabled(true);
    for (QObject *o :
         std::initializer_list<QObject *>{u.spbPrint, u.spbPrintPreview, u.mniPrint, u.mniPrintPreview,
                                          u.ppmReportsPrint, u.ppmReportsPrintPreview, u.ppmReportsOpen})
        o->setProperty("enabled", report);
    // Popup Delete and Rename always follow the selection. The main-menu and toolbar commands are
    // changed only while the list has focus; otherwise they keep the state `updateTreeStates` gave
    // them.
    u.ppmReportsDelete->setEnabled(holdsFolder || report);
    u.ppmReportsRename->setEnabled(selectedFolder || report);
    if (!m_list->hasFocusedView())
        return;
    u.mniOpen->setEnabled(report);
    u.spbDelete->setEnabled(holdsFolder || report);
    u.mniDelete->setEnabled(holdsFolder || report);
    u.mniRename->setEnabled(selectedFolder || report);
}

void ReportExplorerWindow::openCommand()
{
    // With the tree focused, Open expands the current node instead of opening a list entry.
    if (treeFocused()) {
        if (QTreeWidgetItem *node = m_ui->trvFolders->currentItem())
            node->setExpanded(true);
        return;
    }
    m_list->openSelected();
}

// The designer is modal and may have saved the report, or another under a new name, into the folder shown.
// No wait cursor here: it would stay over the designer for as long as the user works in it.
void ReportExplorerWindow::openReport(int itemId)
{
    // The list is refreshed even when `perform` threw.
    try {
        m_explorer.perform(ReportExplorer::ItemAction::Design, itemId);
    } catch (const data::DatabaseError &e) {
        showError(e.message());
    }
    m_list->refresh();
}

void ReportExplorerWindow::performOnSelected(int action)
{
    const std::optional<ListEntry> entry = m_list->selectedEntry();
    // With no selection, a non-report selection or the bin shown, nothing happens and no message
    // appears.
    if (!entry || entry->type != ReportItemType::Report || m_list->folderId() == ReportStore::recycleBinId)
        return;
    try {
        m_explorer.perform(ReportExplorer::ItemAction(action), entry->id);
    } catch (const data::DatabaseError &e) {
        showError(e.message());
    }
    // Only Design is followed by a refresh; Print and Preview leave the list as it is.
    if (ReportExplorer::ItemAction(action) == ReportExplorer::ItemAction::Design)
        m_list->refresh();
}

void ReportExplorerWindow::newReport()
{
    const QTreeWidgetItem *node = m_ui->trvFolders->currentItem();
    // `qMax` maps the bin (-2) to the root (0), and no current node also means the root.
    m_explorer.newReport(node ? qMax(0, FolderTree::folderId(node)) : 0);
    m_list->refresh(); // what the designer saved
}

// Picks the node to show once `node` goes away: next sibling, else previous sibling, else the
// parent. For children A, B, C, removing B gives C and removing C gives B. A top-level node gives
// the first top-level item.
QTreeWidgetItem *ReportExplorerWindow::neighbourOf(const QTreeWidgetItem *node) const
{
    QTreeWidgetItem *parent = node->parent();
    if (!parent)
        return m_ui->trvFolders->topLevelItem(0);
    const int at = parent->indexOfChild(const_cast<QTreeWidgetItem *>(node));
    if (at + 1 < parent->childCount())
        return parent->child(at + 1);
    if (at > 0)
        return parent->child(at - 1);
    return parent;
}

// Keeps all three list controls and all three details controls checked in step with the chosen
// style.
void ReportExplorerWindow::setStyle(bool list)
{
    m_list->setStyle(list ? ReportItemList::Style::List : ReportItemList::Style::Details);
    m_ui->mniViewList->setChecked(list);
    m_ui->ppmReportsViewList->setChecked(list);
    m_ui->spbViewList->setChecked(list);
    m_ui->mniViewDetails->setChecked(!list);
    m_ui->ppmReportsViewDetails->setChecked(!list);
    m_ui->spbViewDetails->setChecked(!list);
}

// Resolves the help file on each call and remembers it for the help shortcut.
void ReportExplorerWindow::help()
{
    m_helpFile = reportHelpFile();
    ui::Desktop::showHelp(0, this, m_helpFile);
}

} // namespace kodal::reports
