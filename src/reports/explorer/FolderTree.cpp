/*
 * Folder tree for the explorer window, built on QTreeWidget, with each node's folder id kept under
 * `IdRole`. A drag carries only the first dragged node's id under the folder MIME type.
 * `acceptsDrop` checks either that payload or a list-entries payload against the node under the
 * cursor. `dropEvent` changes nothing in the tree itself; it only emits `folderDropped` or
 * `entriesDropped` for the window to act on.
 */
#include "reports/explorer/FolderTree.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeWidgetItemIterator>

namespace kodal::reports {

FolderTree::FolderTree(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // In-place editing starts only from explicit `editItem` calls.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

int FolderTree::folderId(const QTreeWidgetItem *node)
{
    // A null node, or a node without an id, reads as 0.
    return node ? node->data(0, IdRole).toInt() : 0;
}

QTreeWidgetItem *FolderTree::findFolder(int id) const
{
    // Walks every node depth-first and returns the first one with a matching id. The const_cast is
    // needed because the iterator takes a non-const tree.
    for (QTreeWidgetItemIterator it(const_cast<FolderTree *>(this)); *it; ++it)
        if (folderId(*it) == id)
            return *it;
    return nullptr;
}

QStringList FolderTree::mimeTypes() const
{
    return {folderMimeType(), entriesMimeType()};
}

QMimeData *FolderTree::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    if (items.isEmpty())
        return nullptr;
    auto *mime = new QMimeData;
    // Only the first item is carried, as its id in decimal text, e.g. "12".
    mime->setData(folderMimeType(), QByteArray::number(folderId(items.constFirst())));
    return mime;
}

bool FolderTree::isAtOrBelow(const QTreeWidgetItem *node, int id)
{
    for (; node; node = node->parent())
        if (folderId(node) == id)
            return true;
    return false;
}

bool FolderTree::acceptsDrop(const QMimeData *mime, const QTreeWidgetItem *target) const
{
    if (!currentItem() || !mime)
        return false;
    if (mime->hasFormat(folderMimeType())) {
        const int dragged = mime->data(folderMimeType()).toInt();
        // Non-numeric data converts to 0, so it is rejected along with the root (0) and negative
        // ids such as the bin (-2).
        if (dragged <= 0)
            return false;
        // Empty space passes this check; `dropEvent` still ignores a drop with no target.
        if (!target)
            return true;
        const QTreeWidgetItem *node = findFolder(dragged);
        // A folder cannot go where it is, nor into itself or anything below it.
        if (node && node->parent() == target)
            return false;
        // Walks up from the target: dragging folder 5 onto a node whose ancestor is 5 meets 5 on
        // the way and is refused.
        return !isAtOrBelow(target, dragged);
    }
    if (mime->hasFormat(entriesMimeType())) {
        if (!target)
            return true;
        // The payload is comma-separated "type:id" pairs. Pairs with type 0 are checked as
        // folders, e.g. "0:7,1:12" refuses any target at or below folder 7.
        const QList<QByteArray> entries = mime->data(entriesMimeType()).split(',');
        for (const QByteArray &entry : entries) {
            const QList<QByteArray> parts = entry.split(':');
            if (parts.size() == 2 && parts[0].toInt() == 0 && isAtOrBelow(target, parts[1].toInt()))
                return false;
        }
        return true;
    }
    return false;
}

void FolderTree::dragEnterEvent(QDragEnterEvent *event)
{
    // Enter is accepted on the format alone; the per-node check runs in `dragMoveEvent`.
    if (event->mimeData()->hasFormat(folderMimeType()) || event->mimeData()->hasFormat(entriesMimeType()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FolderTree::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptsDrop(event->mimeData(), itemAt(event->position().toPoint()))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void FolderTree::dropEvent(QDropEvent *event)
{
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    const QMimeData *mime = event->mimeData();
    // The window rebuilds the tree itself; the view must not move nodes on its own.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // Checked again at the drop point, since the cursor may have moved since the last move event.
    if (!target || !acceptsDrop(mime, target))
        return;
    if (mime->hasFormat(folderMimeType()))
        Q_EMIT folderDropped(mime->data(folderMimeType()).toInt(), target);
    else
        Q_EMIT entriesDropped(target);
}

} // namespace kodal::reports
