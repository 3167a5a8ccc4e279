#pragma once

#include <QTreeWidget>

class QMimeData;

namespace kodal::reports {

// The folder tree of the explorer window (trvFolders): each node carries its folder identifier (0 the root,
// -2 the Recycle Bin). It drags its folders and takes folders and list entries dropped on its nodes; what a
// drop does is the window's, the tree only decides what it accepts.
class FolderTree : public QTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderTree)
public:
    static constexpr int IdRole = Qt::UserRole + 1;
    static constexpr int OpenImageRole = Qt::UserRole + 2;
    static constexpr int NameRole = Qt::UserRole + 3; // the stored name, until an edit is taken
    static QString folderMimeType() { return QStringLiteral("application/x-kodal-report-folder"); }
    static QString entriesMimeType() { return QStringLiteral("application/x-kodal-report-entries"); }

    explicit FolderTree(QWidget *parent = nullptr);

    static int folderId(const QTreeWidgetItem *node);
    QTreeWidgetItem *findFolder(int id) const;

    // Whether `mime` may be dropped on `target` (null: empty space).
    bool acceptsDrop(const QMimeData *mime, const QTreeWidgetItem *target) const;

Q_SIGNALS:
    void folderDropped(int folderId, QTreeWidgetItem *target);
    void entriesDropped(QTreeWidgetItem *target);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    static bool isAtOrBelow(const QTreeWidgetItem *node, int folderId);
};

} // namespace kodal::reports
