// The explorer window's folder commands: new, delete and rename in the tree, its pop-up menus and what is
// dropped on it.
#include "reports/explorer/ReportExplorerWindow.h"

#include "ui_ReportExplorerWindow.h"

#include "platform/data/DatabaseError.h"
#include "platform/report/explorer/ReportExplorer.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WaitCursor.h"
#include "reports/explorer/FolderTree.h"
#include "reports/explorer/ReportItemList.h"

#include <QMenu>

#include <algorithm>

namespace kodal::reports {

using report::ReportExplorer;
using report::ReportItemType;
using report::ReportStore;

namespace {

// Compared against the node's text in `canEditNode`.
const QString protectedFolder = QStringLiteral("Kodal Reports");

// Shows the store's refusal with its own caption as an error box.
void tellRefusal(const report::StoreRefusal &refusal, QWidget *parent)
{
    ui::Messages::showCaptioned(refusal.caption(), refusal.message(), ui::MessageType::Error,
                                ui::MessageButton::Ok, parent);
}

} // namespace

// Both popups reuse the ui's actions, so their entries share the enabled states set by
// `updateTreeStates` and `updateListStates`. The folder popup is adjusted again each time it is
// about to show.
void ReportExplorerWindow::buildPopups()
{
    Ui::ReportExplorerWindow &u = *m_ui;
    m_reportsPopup = new QMenu(this);
    m_reportsPopup->setObjectName(QStringLiteral("ppmReports"));
    m_reportsPopup->addAction(u.ppmReportsOpen);
    m_reportsPopup->addSeparator();
    m_reportsPopup->addActions({u.ppmReportsNewFolder, u.ppmReportsNewReport});
    m_reportsPopup->addSeparator();
    m_reportsPopup->addActions({u.ppmReportsDesign, u.ppmReportsPrint, u.ppmReportsPrintPreview});
    m_reportsPopup->addSeparator();
    QMenu *view = m_reportsPopup->addMenu(QStringLiteral("Vie&w"));
    view->setObjectName(QStringLiteral("ppmReportsView"));
    view->addActions({u.ppmReportsViewList, u.ppmReportsViewDetails});
    m_reportsPopup->addSeparator();
    m_reportsPopup->addActions({u.ppmReportsDelete, u.ppmReportsRename});

    m_foldersPopup = new QMenu(this);
    m_foldersPopup->setObjectName(QStringLiteral("ppmFolders"));
    m_foldersPopup->addAction(u.ppmFoldersOpen);
    m_foldersPopup->addSeparator();
    m_foldersPopup->addActions({u.ppmFoldersNewFolder, u.ppmFoldersNewReport});
    m_foldersPopup->addSeparator();
    m_foldersPopup->addActions({u.ppmFoldersDelete, u.ppmFoldersRename});
    connect(m_foldersPopup, &QMenu::aboutToShow, this, &ReportExplorerWindow::prepareFolderPopup);

    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_reportsPopup->popup(m_list->mapToGlobal(pos)); });
    // The tree reports positions in viewport coordinates, hence the mapping through its viewport.
    connect(u.trvFolders, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        m_foldersPopup->popup(m_ui->trvFolders->viewport()->mapToGlobal(pos));
    });
}

// Does nothing without a current node or inside the bin. It proposes a name, stores the folder,
// and inserts its node with signals blocked so `nodeRenamed` does not run. It then shows the
// folder and opens an in-place editor; a name typed there is committed through `itemChanged` and
// `nodeRenamed`.
void ReportExplorerWindow::newFolder()
{
    QTreeWidgetItem *parent = m_ui->trvFolders->currentItem();
    const int parentId = FolderTree::folderId(parent);
    if (!parent || inRecycleBin(parentId))
        return;
    int id = -1;
    QString name;
    try {
        name = m_store.proposeFolderName(parentId);
        id = m_store.addFolder(parentId, name);
    } catch (const report::StoreRefusal &refusal) {
        tellRefusal(refusal, this);
        return;
    } catch (const data::DatabaseError &e) {
        showError(e.message());
        return;
    }
    QTreeWidgetItem *node = nullptr;
    {
        const QSignalBlocker block(m_ui->trvFolders);
        node = new QTreeWidgetItem(parent, {name});
        node->setData(0, FolderTree::IdRole, id);
        // `NameRole` equals the text, so a later edit is compared against the stored name.
        node->setData(0, FolderTree::NameRole, name);
        node->setFlags(node->flags() | Qt::ItemIsEditable);
        parent->sortChildren(0, Qt::AscendingOrder);
        parent->setExpanded(true);
    }
    showFolder(id);
    m_ui->trvFolders->setFocus();
    m_ui->trvFolders->editItem(node, 0);
}

void ReportExplorerWindow::deleteCommand()
{
    // When the list is focused, the delete goes to the list's selection and the bin's image is
    // refreshed afterwards.
    if (!treeFocused()) {
        m_list->deleteSelected();
        setBinImage();
        return;
    }
    QTreeWidgetItem *node = m_ui->trvFolders->currentItem();
    const int id = FolderTree::folderId(node);
    // The root, the bin and folders inside the bin are not deleted here.
    if (!node || id <= 0 || inRecycleBin(id))
        return;
    if (ui::Messages::showCaptioned(
            ReportStore::folderDeleteCaption(), ReportStore::folderDeleteQuestion(node->text(0)),
            ui::MessageType::Confirmation, ui::MessageButton::Yes | ui::MessageButton::No,
            this) != ui::MessageButton::Yes)
        return;
    // The neighbour is found before the delete and rebuild, while the node is still in the tree.
    const int next = FolderTree::folderId(neighbourOf(node));
    try {
        m_store.deleteFolder(id);
    } catch (const data::DatabaseError &e) {
        showError(e.message());
        return;
    }
    buildTree();
    showFolder(next);
}

// The match is exact and case-sensitive, so "kodal reports" can still be edited.
bool ReportExplorerWindow::canEditNode(const QTreeWidgetItem *node) const
{
    // The samples' own folder keeps its name; only that exact spelling is protected.
    return node && FolderTree::folderId(node) > 0 && node->text(0) != protectedFolder;
}

void ReportExplorerWindow::renameCommand()
{
    if (!treeFocused()) {
        m_list->renameSelected();
        return;
    }
    QTreeWidgetItem *node = m_ui->trvFolders->currentItem();
    if (canEditNode(node))
        m_ui->trvFolders->editItem(node, 0);
}

void ReportExplorerWindow::nodeRenamed(QTreeWidgetItem *node)
{
    // A change is a rename only when the text differs from both `NameRole` and the stored name. On
    // success the node and its siblings are updated. On a refusal or database error, the stored
    // name goes back into the text and `NameRole`.
    const int id = FolderTree::folderId(node);
    // Images change nodes too; only a new text is a rename.
    if (m_building || id <= 0 || node->text(0) == node->data(0, FolderTree::NameRole).toString())
        return;
    const std::optional<report::ReportFolder> folder = m_store.folder(id);
    if (!folder || folder->name == node->text(0))
        return;
    const QSignalBlocker block(m_ui->trvFolders);
    try {
        // A refusal is thrown so it shares the catch below that restores the old name.
        if (const auto refusal = m_store.checkFolderName(id, folder->parentId, node->text(0), folder->name))
            throw *refusal;
        m_store.renameFolder(id, node->text(0));
        // The node shows the trimmed text and `NameRole` takes that same trimmed value.
        node->setText(0, node->text(0).trimmed());
        node->setData(0, FolderTree::NameRole, node->text(0));
        if (node->parent())
            node->parent()->sortChildren(0, Qt::AscendingOrder);
    } catch (const report::StoreRefusal &refusal) {
        tellRefusal(refusal, this);
        node->setText(0, folder->name);
        node->setData(0, FolderTree::NameRole, folder->name);
    } catch (const data::DatabaseError &e) {
        showError(e.message());
        node->setText(0, folder->name);
        node->setData(0, FolderTree::NameRole, folder->name);
    }
    // The title shows the node's path, whether the rename succeeded or was rolled back.
    if (node == m_ui->trvFolders->currentItem())
        m_ui->pnlReportTitle->setText(QStringLiteral(" Contents of ") + pathOf(node));
    // If the list shows this node's parent, it is refreshed so the folder's entry there shows the
    // new name.
    if (node->parent() && FolderTree::folderId(node->parent()) == m_list->folderId())
        m_list->refresh();
}

void ReportExplorerWindow::upOneLevel()
{
    const QTreeWidgetItem *node = m_ui->trvFolders->currentItem();
    if (node && node->parent())
        showFolder(FolderTree::folderId(node->parent()));
}

// "Empty Recycle Bin" is removed each time and put back only for the bin node. It goes before the
// third remaining action, after Open and its separator; if there are fewer actions, `value(2)` is
// null and it is appended.
void ReportExplorerWindow::prepareFolderPopup()
{
    QAction *empty = m_ui->ppmFoldersEmptyRecycleBin;
    m_foldersPopup->removeAction(empty);
    if (FolderTree::folderId(m_ui->trvFolders->currentItem()) != ReportStore::recycleBinId)
        return;
    const QList<QAction *> actions = m_foldersPopup->actions();
    m_foldersPopup->insertAction(actions.value(2), empty);
    bool full = false;
    // Enabled only when the bin holds something; a read error leaves it disabled.
    try {
        full = !m_store.recycleBinIsEmpty();
    } catch (const data::DatabaseError &) {
        // Nothing to empty that can be seen; the list's reading tells why.
    }
    empty->setEnabled(full);
}

// The tree is rebuilt after emptying, then the bin is shown again.
void ReportExplorerWindow::emptyRecycleBin()
{
    m_list->emptyRecycleBin();
    buildTree();
    showFolder(ReportStore::recycleBinId);
}

void ReportExplorerWindow::folderDropped(int folderId, QTreeWidgetItem *target)
{
    const int targetId = FolderTree::folderId(target);
    QTreeWidgetItem *node = m_ui->trvFolders->findFolder(folderId);
    // The neighbour is recorded before the move; a folder without a node falls back to the root.
    const int neighbour = node ? FolderTree::folderId(neighbourOf(node)) : ReportStore::rootId;
    try {
        m_store.moveFolder(folderId, targetId);
    } catch (const report::StoreRefusal &refusal) {
        tellRefusal(refusal, this);
        return;
    } catch (const data::DatabaseError &e) {
        showError(e.message());
        return;
    }
    buildTree();
    // A folder moved into the bin leaves its old neighbour shown; otherwise the moved folder is
    // shown in its new place.
    showFolder(targetId == ReportStore::recycleBinId ? neighbour : folderId);
}

void ReportExplorerWindow::entriesDropped(QTreeWidgetItem *target)
{
    // Moves the list's selected entries into the target folder, then refreshes the bin's image.
    m_list->moveSelectedTo(FolderTree::folderId(target));
    setBinImage();
}

} // namespace kodal::reports
