/*
 * Runs the report explorer as a main window: a folder tree built from the component's store on the
 * left and a ReportItemList of the shown folder on the right, with a status bar of counts and
 * sizes. Construction reads the saved settings, builds the tree and then shows the component's
 * current folder. showFolder marks the tree's nodes, sets the title, fills the list and tells the
 * component which folder is shown. exec runs a local event loop that ends on the closed signal,
 * and destruction writes the settings back. Store read failures reach the user once per command
 * through tellReadFailure.
 */
#include "reports/explorer/ReportExplorerWindow.h"

#include "ui_ReportExplorerWindow.h"

#include "platform/data/DatabaseError.h"
#include "platform/report/explorer/ReportExplorer.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/FormNavigator.h"
#include "reports/explorer/ExplorerSettings.h"
#include "reports/explorer/FolderTree.h"
#include "reports/explorer/ReportItemList.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QTreeWidgetItemIterator>

namespace kodal::reports {

using report::ReportStore;

ReportExplorerWindow::ReportExplorerWindow(report::ReportExplorer &explorer, const QString &settingsPath,
                                           QWidget *parent)
    : QMainWindow(parent), m_explorer(explorer), m_store(explorer.store()), m_settingsPath(settingsPath),
      m_ui(std::make_unique<Ui::ReportExplorerWindow>())
{
    // setupUi must come first: every later step reaches the window's controls through m_ui.
    m_ui->setupUi(this);
    setWindowFlag(Qt::Window);
    // The list is made here rather than by the form, and is added to the form's reports layout.
    m_list = new ReportItemList(m_store, m_ui->pnlReports);
    m_list->setObjectName(QStringLiteral("lvwItems"));
    m_ui->reportsLayout->addWidget(m_list);
    // The tree starts 185 px wide and the list 415 px; only the list takes extra width as the
    // window widens.
    m_ui->splViews->setSizes({185, 415});
    m_ui->splViews->setStretchFactor(1, 1);
    m_countPanel = new QLabel(this);
    m_countPanel->setObjectName(QStringLiteral("sbrExplorerPanel0"));
    m_countPanel->setFixedWidth(150);
    m_sizePanel = new QLabel(this);
    m_sizePanel->setObjectName(QStringLiteral("sbrExplorerPanel1"));
    // At most its width, so that the panel never holds the window wider than it is asked to be.
    m_sizePanel->setMaximumWidth(500);
    m_ui->sbrExplorer->addWidget(m_countPanel);
    m_ui->sbrExplorer->addWidget(m_sizePanel);
    setImages();
    buildPopups();
    connectCommands();

    // Settings are read before the tree exists. restoreSettings points the list at the saved
    // folder and tells the component, and the lines below read that folder back from the list.
    restoreSettings();
    // Opening a report already opens it in the designer.
    m_ui->mniDesign->setVisible(false);
    m_ui->ppmReportsDesign->setVisible(false);
    buildTree();
    // Both values are taken before showFolder, which refills the list and so drops its selection;
    // the item is then found again by name.
    const int folder = m_list->folderId();
    const QString item = m_explorer.currentItemName();
    showFolder(folder);
    if (!item.isEmpty())
        m_list->selectByName(item);
    // The window opens with the focus shown in its folder tree, the first of its controls.
    widgets::FormNavigator::showFocusFromTheStart(this);
    m_ui->trvFolders->setFocus(Qt::ActiveWindowFocusReason);
}

ReportExplorerWindow::~ReportExplorerWindow()
{
    // An editor still open commits as the window goes; the window's parts are gone by then.
    m_ui->trvFolders->disconnect(this);
    m_list->disconnect(this);
    // Settings are written while the list and the form still exist, since saveSettings reads from
    // both.
    saveSettings();
}

void ReportExplorerWindow::setImages()
{
    // The desktop theme's images where it has them, else the style's own.
    const auto image = [this](const char *theme, QStyle::StandardPixmap fallback) {
        return QIcon::fromTheme(QLatin1String(theme), style()->standardIcon(fallback));
    };
    Ui::ReportExplorerWindow &u = *m_ui;
    const QIcon upOneLevel = image("go-up", QStyle::SP_FileDialogToParent);
    const QIcon newFolder = image("folder-new", QStyle::SP_FileDialogNewFolder);
    const QIcon newReport = image("document-new", QStyle::SP_FileIcon);
    const QIcon print = image("document-print", QStyle::SP_DialogSaveButton);
    const QIcon preview = image("document-print-preview", QStyle::SP_FileDialogContentsView);
    const QIcon remove = image("edit-delete", QStyle::SP_TrashIcon);
    const QIcon list = image("view-list-text", QStyle::SP_FileDialogListView);
    const QIcon details = image("view-list-details", QStyle::SP_FileDialogDetailedView);
    u.spbUpOneLevel->setIcon(upOneLevel);
    // These lists mix toolbar buttons and menu actions, so the icon is set through the "icon"
    // property that both kinds have, not through a typed setter.
    for (QObject *o : std::initializer_list<QObject *>{u.spbNewFolder, u.mniNewFolder, u.ppmReportsNewFolder,
                                                       u.ppmFoldersNewFolder})
        o->setProperty("icon", newFolder);
    for (QObject *o : std::initializer_list<QObject *>{u.spbNewReport, u.mniNewReport, u.ppmReportsNewReport,
                                                       u.ppmFoldersNewReport})
        o->setProperty("icon", newReport);
    for (QObject *o : std::initializer_list<QObject *>{u.spbPrint, u.mniPrint, u.ppmReportsPrint})
        o->setProperty("icon", print);
    for (QObject *o :
         std::initializer_list<QObject *>{u.spbPrintPreview, u.mniPrintPreview, u.ppmReportsPrintPreview})
        o->setProperty("icon", preview);
    for (QObject *o :
         std::initializer_list<QObject *>{u.spbDelete, u.mniDelete, u.ppmReportsDelete, u.ppmFoldersDelete})
        o->setProperty("icon", remove);
    u.spbViewList->setIcon(list);
    u.spbViewDetails->setIcon(details);
}

FolderTree *ReportExplorerWindow::folderTree() const
{
    return m_ui->trvFolders;
}

void ReportExplorerWindow::exec()
{
    // Application modality with a local loop makes the call block like a dialog. The loop quits
    // when closeEvent emits closed, so exec returns only after an accepted close.
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    connect(this, &ReportExplorerWindow::closed, &loop, &QEventLoop::quit);
    loop.exec();
}

void ReportExplorerWindow::keyPressEvent(QKeyEvent *event)
{
    // Only a plain Esc closes the window; Esc with any modifier goes to the base handler.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void ReportExplorerWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // closed is emitted only for an accepted close, so an ignored close keeps exec's loop running.
    if (event->isAccepted())
        Q_EMIT closed();
}

QRect ReportExplorerWindow::defaultBounds() const
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // On a 1024-pixel-wide screen the window is 790 by 600. On a 1920-wide screen the width scales
    // to 790 * 1920 / 1024 = 1481.
    const int w = screen.width() == 1024 ? 790 : 790 * screen.width() / 1024;
    const int h = screen.width() == 1024 ? 600 : height() * screen.height() / 768;
    // The bounds are centred on the screen: on a 1920-wide screen at x 0, a 1481-wide window gets
    // x = (1920 - 1481) / 2 = 219.
    return {screen.x() + (screen.width() - w) / 2, screen.y() + (screen.height() - h) / 2, w, h};
}

void ReportExplorerWindow::restoreSettings()
{
    // defaultBounds is passed to the reader along with the settings file path.
    const ExplorerSettings s = ExplorerSettings::read(m_settingsPath, defaultBounds());
    if (s.restored) {
        setGeometry(s.bounds);
        // The saved bounds are set before the window is maximised, so that leaving the maximised
        // state returns to them.
        if (s.windowState == ExplorerSettings::Maximised)
            setWindowState(Qt::WindowMaximized);
    } else {
        // The first run: the component's own size, centred on the desktop.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(600, 400), screen));
    }
    setStyle(s.viewList);
    m_ui->mniViewToolbar->setChecked(s.viewToolbar);
    m_ui->tbrExplorer->setVisible(s.viewToolbar);
    m_ui->mniViewStatusBar->setChecked(s.viewStatusBar);
    m_ui->sbrExplorer->setVisible(s.viewStatusBar);
    m_list->setSortMode(s.sortMode);
    // setColumnWidth ignores widths of zero or less, so an unset saved width keeps the list's
    // default.
    for (int c = 0; c < int(s.columnWidths.size()); ++c)
        m_list->setColumnWidth(c, s.columnWidths[c]);
    // The tree is not built yet at this point; only the list moves to the saved folder and item.
    // The component is then given whatever the list ended on, which is an empty name when the item
    // is gone.
    m_list->showFolder(s.selectedFolder);
    m_list->selectByName(s.selectedItem);
    m_explorer.setCurrentFolderId(m_list->folderId());
    m_explorer.setCurrentItemName(m_list->selectedName());
}

void ReportExplorerWindow::saveSettings() const
{
    ExplorerSettings s;
    s.windowState = isMaximized() ? ExplorerSettings::Maximised
                                  : (isMinimized() ? ExplorerSettings::Minimised : ExplorerSettings::Normal);
    // For a maximised or minimised window the normal geometry is kept, so the next run restores
    // the size the window had before.
    s.bounds = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    s.viewList = m_ui->mniViewList->isChecked();
    s.viewToolbar = m_ui->mniViewToolbar->isChecked();
    s.viewStatusBar = m_ui->mniViewStatusBar->isChecked();
    s.sortMode = m_list->sortMode();
    // The number of columns saved is set by the size of ExplorerSettings' own array, not by the
    // list.
    for (int c = 0; c < int(s.columnWidths.size()); ++c)
        s.columnWidths[c] = m_list->columnWidth(c);
    s.selectedFolder = m_list->folderId();
    s.selectedItem = m_list->selectedName();
    s.write(m_settingsPath);
}

void ReportExplorerWindow::refresh()
{
    // These steps repeat the end of the constructor: rebuild the tree, show the component's
    // folder, then select its item again.
    buildTree();
    const QString item = m_explorer.currentItemName();
    showFolder(m_explorer.currentFolderId());
    if (!item.isEmpty())
        m_list->selectByName(item);
}

void ReportExplorerWindow::buildTree()
{
    // The blocker keeps clear() and the new items from raising tree signals. m_building stays true
    // until the bin has been moved back and the root expanded.
    const QSignalBlocker block(m_ui->trvFolders);
    m_building = true;
    FolderTree *tree = m_ui->trvFolders;
    tree->clear();
    auto *root = new QTreeWidgetItem(tree, {QStringLiteral("All Folders")});
    root->setData(0, FolderTree::IdRole, ReportStore::rootId);
    auto *bin = new QTreeWidgetItem(tree, {QStringLiteral("Recycle Bin")});
    bin->setData(0, FolderTree::IdRole, ReportStore::recycleBinId);
    // Neither fixed node can be dragged; they carry the store's root and bin identifiers rather
    // than folders of their own.
    bin->setFlags(bin->flags() & ~Qt::ItemIsDragEnabled);
    root->setFlags(root->flags() & ~Qt::ItemIsDragEnabled);
    QList<report::ReportFolder> folders;
    // If the store cannot be read, the list stays empty and the tree holds only the root and the
    // bin.
    try {
        folders = m_store.allFolders();
    } catch (const data::DatabaseError &e) {
        tellReadFailure(e.message());
    }
    // Parents first where they can be found; a folder whose parent never turns up goes under the root.
    while (!folders.isEmpty()) {
        // Each pass places exactly one folder, so the loop ends after as many passes as there are
        // folders. For example, with [B child of A, A child of root]: pass one finds no node for
        // B's parent, finds the root for A and places A; pass two now finds A and places B under
        // it.
        qsizetype at = -1;
        QTreeWidgetItem *parent = nullptr;
        for (qsizetype i = 0; i < folders.size() && !parent; ++i) {
            if ((parent = tree->findFolder(folders[i].parentId)))
                at = i;
        }
        if (!parent) {
            // When no remaining folder has a placed parent, the last one goes under the root; its
            // own children can then attach to it on later passes.
            at = folders.size() - 1;
            parent = root;
        }
        const report::ReportFolder f = folders.takeAt(at);
        auto *node = new QTreeWidgetItem(parent, {f.name});
        node->setData(0, FolderTree::IdRole, f.id);
        node->setData(0, FolderTree::NameRole, f.name);
        if (canEditNode(node))
            node->setFlags(node->flags() | Qt::ItemIsEditable);
        setOpenImage(node, false);
    }
    // Sorting orders every level of the tree by name, children included.
    tree->sortItems(0, Qt::AscendingOrder);
    // The root stays first and the bin last, whatever the folders are called.
    tree->takeTopLevelItem(tree->indexOfTopLevelItem(bin));
    tree->addTopLevelItem(bin);
    setOpenImage(root, false);
    setBinImage();
    root->setExpanded(true);
    m_building = false;
}

void ReportExplorerWindow::setOpenImage(QTreeWidgetItem *node, bool open)
{
    // OpenImageRole records which image a node shows. showFolder reads it to tell whether a folder
    // was already the open one.
    node->setData(0, FolderTree::OpenImageRole, open);
    node->setIcon(0, style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
}

void ReportExplorerWindow::setBinImage()
{
    QTreeWidgetItem *bin = m_ui->trvFolders->findFolder(ReportStore::recycleBinId);
    if (!bin)
        return;
    // A bin that cannot be read is shown as empty.
    bool full = false;
    try {
        full = !m_store.recycleBinIsEmpty();
    } catch (const data::DatabaseError &) {
    }
    const QIcon icon = style()->standardIcon(QStyle::SP_TrashIcon);
    bin->setData(0, FolderTree::OpenImageRole, full);
    // An empty bin shows the trash icon's disabled 16 px pixmap and a full bin the normal icon;
    // OpenImageRole records which one is shown.
    bin->setIcon(0, full ? icon : QIcon(icon.pixmap(16, QIcon::Disabled)));
}

QString ReportExplorerWindow::pathOf(const QTreeWidgetItem *node) const
{
    if (!node)
        return {};
    const int id = FolderTree::folderId(node);
    // The root and the bin show their own captions, e.g. "All Folders".
    if (id == ReportStore::rootId || id == ReportStore::recycleBinId)
        return node->text(0);
    QStringList names;
    // The walk stops at the root and leaves it out: "Sales" under "Regional" under the root gives
    // "Regional\Sales".
    for (; node && FolderTree::folderId(node) != ReportStore::rootId; node = node->parent())
        names.prepend(node->text(0));
    return names.join(u'\\');
}

void ReportExplorerWindow::showFolder(int folderId)
{
    FolderTree *tree = m_ui->trvFolders;
    QTreeWidgetItem *node = tree->findFolder(folderId);
    // This is read before the images are reset below, so it tells updateTreeStates whether this
    // folder was the one already open.
    const bool alreadyOpen = node && node->data(0, FolderTree::OpenImageRole).toBool();
    // Every node with an identifier of 0 or more loses its open image. The bin, -2, keeps the
    // image that shows whether it holds anything.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (FolderTree::folderId(*it) >= 0)
            setOpenImage(*it, false);
    {
        const QSignalBlocker block(tree);
        // With signals blocked, making the node current raises no tree signals. A folder no longer
        // in the tree falls back to the first top-level node, the root.
        tree->setCurrentItem(node ? node : tree->topLevelItem(0));
    }
    if (node) {
        if (folderId != ReportStore::recycleBinId)
            setOpenImage(node, true);
        // Every ancestor of the shown folder is shown open and expanded, so the folder can be
        // seen.
        for (QTreeWidgetItem *up = node->parent(); up; up = up->parent()) {
            setOpenImage(up, true);
            up->setExpanded(true);
        }
    }
    // Reading the current item back covers the fallback: the title and the list then follow the
    // root, not the vanished identifier.
    node = tree->currentItem();
    m_ui->pnlReportTitle->setText(QStringLiteral(" Contents of ") + pathOf(node));
    updateTreeStates(node, alreadyOpen);
    m_list->showFolder(FolderTree::folderId(node));
    // The component is told the folder the list ended on.
    m_explorer.setCurrentFolderId(m_list->folderId());
    updateStatusBar();
}

int ReportExplorerWindow::shownFolderId() const
{
    return m_list->folderId();
}

bool ReportExplorerWindow::treeFocused() const
{
    // The tree also counts as focused when neither list view has the focus, for example when the
    // focus is on a toolbar button.
    return m_ui->trvFolders->hasFocus() || !m_list->hasFocusedView();
}

void ReportExplorerWindow::updateStatusBar()
{
    // This is the same test as treeFocused. With the tree side focused, the panels describe the
    // whole folder; otherwise they describe the list's selection.
    const bool tree = m_ui->trvFolders->hasFocus() || !m_list->hasFocusedView();
    bool anyReport = false;
    // totalSize sums report sizes only, either all of them or just the selected ones. For example,
    // reports of 1500 and 400 bytes total 1900, which is shown as "1KB".
    const qint64 total = m_list->totalSize(!tree, &anyReport);
    const int count = tree ? m_list->count() : m_list->selectedCount();
    m_countPanel->setText(tree ? (count == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(count))
                               : QStringLiteral("%1 item(s) selected").arg(count));
    // A non-empty count with no report in it, such as a folder holding only subfolders, leaves the
    // size blank. An empty folder shows "0 bytes".
    if (!anyReport && count > 0)
        m_sizePanel->clear();
    else
        m_sizePanel->setText(sizeText(total));
}

void ReportExplorerWindow::showError(const QString &message)
{
    ui::Messages::show(message, ui::MessageType::Error, ui::MessageButton::Ok, this);
}

bool ReportExplorerWindow::inRecycleBin(int folderId) const
{
    // A store that cannot be read counts as the bin, so nothing is made or moved where nothing can be seen;
    // the reading of the tree and the list tells the user why.
    try {
        return m_store.isInRecycleBin(folderId);
    } catch (const data::DatabaseError &) {
        return true;
    }
}

void ReportExplorerWindow::tellReadFailure(const QString &message)
{
    // A store that cannot be read fails the tree and then the list that the same command fills: the user
    // is told once per command.
    if (m_readFailureTold)
        return;
    m_readFailureTold = true;
    showError(message);
    // The zero-delay timer clears the flag once control is back in the event loop, after the
    // current command ends, so the next command can report again.
    QTimer::singleShot(0, this, [this] { m_readFailureTold = false; });
}

QString reportHelpFile()
{
    return QStringLiteral("Reports.Hlp");
}

void registerExplorerWindow()
{
    // The window lives on the stack of the factory call. exec blocks until the window closes, and
    // leaving the scope destroys it, which writes its settings.
    report::ReportExplorer::setWindowFactory([](report::ReportExplorer &explorer, QWidget *parent) {
        ReportExplorerWindow window(explorer, builderSettingsPath(), parent);
        window.exec();
    });
}

} // namespace kodal::reports
