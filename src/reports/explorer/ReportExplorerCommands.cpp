// The explorer window's commands, their states, its pop-up menus and what is dropped on its tree.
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

const QString protectedFolder = QStringLiteral("Kodal Reports");

void tellRefusal(const report::StoreRefusal &refusal, QWidget *parent)
{
    ui::Messages::showCaptioned(refusal.caption(), refusal.message(), ui::MessageType::Error,
                                ui::MessageButton::Ok, parent);
}

} // namespace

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
    QMenu *view = m_reportsPopup->addMenu(QStringLiteral("&View"));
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
    connect(u.trvFolders, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        m_foldersPopup->popup(m_ui->trvFolders->viewport()->mapToGlobal(pos));
    });
}

void ReportExplorerWindow::connectCommands()
{
    Ui::ReportExplorerWindow &u = *m_ui;
    const auto on = [this](auto *sender, auto signal, auto slot) { connect(sender, signal, this, slot); };
    for (QAction *a : {u.mniOpen, u.ppmReportsOpen})
        on(a, &QAction::triggered, [this] { openCommand(); });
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
    on(u.mniViewToolbar, &QAction::toggled, [this](bool shown) { m_ui->tbrExplorer->setVisible(shown); });
    on(u.mniViewStatusBar, &QAction::toggled, [this](bool shown) { m_ui->sbrExplorer->setVisible(shown); });
    for (QAction *a : {u.mniViewList, u.ppmReportsViewList})
        on(a, &QAction::triggered, [this] { setStyle(true); });
    for (QAction *a : {u.mniViewDetails, u.ppmReportsViewDetails})
        on(a, &QAction::triggered, [this] { setStyle(false); });
    on(u.mniHelp, &QAction::triggered, [this] { help(); });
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
    on(tree, &QTreeWidget::currentItemChanged, [this](QTreeWidgetItem *node) {
        if (node && !m_building)
            showFolder(FolderTree::folderId(node));
    });
    on(tree, &QTreeWidget::itemChanged, [this](QTreeWidgetItem *node) { nodeRenamed(node); });
    on(tree, &QTreeWidget::itemCollapsed, [this](QTreeWidgetItem *node) {
        if (FolderTree::folderId(node) == ReportStore::rootId && !node->parent())
            node->setExpanded(true);
    });
    on(tree, &FolderTree::folderDropped,
       [this](int id, QTreeWidgetItem *target) { folderDropped(id, target); });
    on(tree, &FolderTree::entriesDropped, [this](QTreeWidgetItem *target) { entriesDropped(target); });
    on(m_list, &ReportItemList::reportOpened, [this](int id) { openReport(id); });
    on(m_list, &ReportItemList::folderOpened, [this](int id) { showFolder(id); });
    on(m_list, &ReportItemList::folderRenamed, [this](int id, const QString &name) {
        if (QTreeWidgetItem *node = m_ui->trvFolders->findFolder(id)) {
            const QSignalBlocker block(m_ui->trvFolders);
            node->setText(0, name);
            node->setData(0, FolderTree::NameRole, name);
            if (node->parent())
                node->parent()->sortChildren(0, Qt::AscendingOrder);
        }
    });
    on(m_list, &ReportItemList::treeChanged, [this] {
        const int shown = m_list->folderId();
        buildTree();
        showFolder(shown);
    });
    on(m_list, &ReportItemList::selectionChanged, [this] {
        m_explorer.setCurrentItemName(m_list->selectedName());
        updateListStates();
        updateStatusBar();
    });
    on(m_list, &ReportItemList::focusChanged, [this] {
        if (m_list->hasFocusedView())
            updateListStates();
        else if (m_ui->trvFolders->hasFocus())
            updateTreeStates(m_ui->trvFolders->currentItem(), false);
        updateStatusBar();
    });
}

void ReportExplorerWindow::updateTreeStates(const QTreeWidgetItem *node, bool alreadyOpen)
{
    Ui::ReportExplorerWindow &u = *m_ui;
    const int id = FolderTree::folderId(node);
    const bool folder = node && id > 0;
    // A folder in the bin is deleted for good only by emptying the bin.
    const bool deletable = folder && !m_store.isInRecycleBin(id);
    u.spbUpOneLevel->setEnabled(folder);
    u.mniOpen->setEnabled(folder && !alreadyOpen);
    u.ppmFoldersOpen->setEnabled(folder && !alreadyOpen);
    for (QObject *o : std::initializer_list<QObject *>{u.spbDelete, u.mniDelete, u.ppmFoldersDelete})
        o->setProperty("enabled", deletable);
    u.mniRename->setEnabled(folder);
    u.ppmFoldersRename->setEnabled(folder);
}

void ReportExplorerWindow::updateListStates()
{
    Ui::ReportExplorerWindow &u = *m_ui;
    // Nothing is made or opened inside the bin.
    const bool bin = m_store.isInRecycleBin(m_list->folderId());
    const QList<ListEntry> selection = m_list->selectedEntries();
    const std::optional<ListEntry> selected = m_list->selectedEntry();
    const bool report = !bin && selected && selected->type == ReportItemType::Report;
    const bool holdsFolder = std::any_of(selection.begin(), selection.end(),
                                         [](const ListEntry &e) { return e.type == ReportItemType::Folder; });
    const bool selectedFolder = selected && selected->type == ReportItemType::Folder;
    for (QObject *o : std::initializer_list<QObject *>{
             u.spbNewFolder, u.spbNewReport, u.mniNewFolder, u.mniNewReport, u.ppmReportsNewFolder,
             u.ppmReportsNewReport, u.ppmFoldersNewFolder, u.ppmFoldersNewReport})
        o->setProperty("enabled", !bin);
    u.mnuNew->setEnabled(true);
    for (QObject *o :
         std::initializer_list<QObject *>{u.spbPrint, u.spbPrintPreview, u.mniPrint, u.mniPrintPreview,
                                          u.ppmReportsPrint, u.ppmReportsPrintPreview, u.ppmReportsOpen})
        o->setProperty("enabled", report);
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
    if (treeFocused()) {
        if (QTreeWidgetItem *node = m_ui->trvFolders->currentItem())
            node->setExpanded(true);
        return;
    }
    m_list->openSelected();
}

void ReportExplorerWindow::openReport(int itemId)
{
    const ui::WaitCursor wait;
    try {
        m_explorer.perform(ReportExplorer::ItemAction::Design, itemId);
    } catch (const data::DatabaseError &e) {
        showError(e.message());
    }
}

void ReportExplorerWindow::performOnSelected(int action)
{
    const std::optional<ListEntry> entry = m_list->selectedEntry();
    if (!entry || entry->type != ReportItemType::Report || m_list->folderId() == ReportStore::recycleBinId)
        return;
    try {
        m_explorer.perform(ReportExplorer::ItemAction(action), entry->id);
    } catch (const data::DatabaseError &e) {
        showError(e.message());
    }
}

void ReportExplorerWindow::newFolder()
{
    QTreeWidgetItem *parent = m_ui->trvFolders->currentItem();
    const int parentId = FolderTree::folderId(parent);
    if (!parent || m_store.isInRecycleBin(parentId))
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
        node->setData(0, FolderTree::NameRole, name);
        node->setFlags(node->flags() | Qt::ItemIsEditable);
        parent->sortChildren(0, Qt::AscendingOrder);
        parent->setExpanded(true);
    }
    showFolder(id);
    m_ui->trvFolders->setFocus();
    m_ui->trvFolders->editItem(node, 0);
}

void ReportExplorerWindow::newReport()
{
    const QTreeWidgetItem *node = m_ui->trvFolders->currentItem();
    m_explorer.newReport(node ? qMax(0, FolderTree::folderId(node)) : 0);
}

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

void ReportExplorerWindow::deleteCommand()
{
    if (!treeFocused()) {
        m_list->deleteSelected();
        setBinImage();
        return;
    }
    QTreeWidgetItem *node = m_ui->trvFolders->currentItem();
    const int id = FolderTree::folderId(node);
    if (!node || id <= 0 || m_store.isInRecycleBin(id))
        return;
    if (ui::Messages::showCaptioned(
            ReportStore::folderDeleteCaption(), ReportStore::folderDeleteQuestion(node->text(0)),
            ui::MessageType::Confirmation, ui::MessageButton::Yes | ui::MessageButton::No,
            this) != ui::MessageButton::Yes)
        return;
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
    const int id = FolderTree::folderId(node);
    // Images change nodes too; only a new text is a rename.
    if (m_building || id <= 0 || node->text(0) == node->data(0, FolderTree::NameRole).toString())
        return;
    const std::optional<report::ReportFolder> folder = m_store.folder(id);
    if (!folder || folder->name == node->text(0))
        return;
    const QSignalBlocker block(m_ui->trvFolders);
    try {
        if (const auto refusal = m_store.checkFolderName(id, folder->parentId, node->text(0), folder->name))
            throw *refusal;
        m_store.renameFolder(id, node->text(0));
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
    if (node == m_ui->trvFolders->currentItem())
        m_ui->pnlReportTitle->setText(QStringLiteral(" Contents of ") + pathOf(node));
    if (node->parent() && FolderTree::folderId(node->parent()) == m_list->folderId())
        m_list->refresh();
}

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

void ReportExplorerWindow::upOneLevel()
{
    const QTreeWidgetItem *node = m_ui->trvFolders->currentItem();
    if (node && node->parent())
        showFolder(FolderTree::folderId(node->parent()));
}

void ReportExplorerWindow::prepareFolderPopup()
{
    QAction *empty = m_ui->ppmFoldersEmptyRecycleBin;
    m_foldersPopup->removeAction(empty);
    if (FolderTree::folderId(m_ui->trvFolders->currentItem()) != ReportStore::recycleBinId)
        return;
    const QList<QAction *> actions = m_foldersPopup->actions();
    m_foldersPopup->insertAction(actions.value(2), empty);
    empty->setEnabled(!m_store.recycleBinIsEmpty());
}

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
    showFolder(targetId == ReportStore::recycleBinId ? neighbour : folderId);
}

void ReportExplorerWindow::entriesDropped(QTreeWidgetItem *target)
{
    m_list->moveSelectedTo(FolderTree::folderId(target));
    setBinImage();
}

void ReportExplorerWindow::help()
{
    m_helpFile = QStringLiteral("LearnReportBuilder.Hlp");
    ui::Desktop::showHelp(0, this, m_helpFile);
}

} // namespace kodal::reports
