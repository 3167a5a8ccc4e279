#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <optional>

namespace kodal::data {
class Database;
}

namespace kodal::report {

// A folder of the explorer: a row of `rbFolder`.
struct ReportFolder
{
    int id = 0;
    QString name;
    int parentId = 0;
};

// What an entry of a folder's contents is. A report's value is the one `rbItem.ItemType` stores; folders
// are rows of `rbFolder` and never stored as items, so their value only tells list entries apart.
enum class ReportItemType { Folder = 0, Report = 1 };

// A report template of the explorer: a row of `rbItem` without its template bytes (loadTemplate reads
// those), so that listing a folder stays cheap however large its templates are.
struct ReportItem
{
    int id = 0;
    int folderId = 0;
    QString name;
    qint64 size = 0; // bytes of the stored template
    ReportItemType type = ReportItemType::Report;
    QDateTime modified;
    QDateTime deleted; // null unless the item was put in the Recycle Bin by itself
};

// An operation the explorer refuses (an empty or taken name, a folder moved below itself), with the caption
// and text the window shows. Nothing was written.
class StoreRefusal : public std::exception
{
public:
    StoreRefusal(QString caption, QString message);
    const QString &caption() const { return m_caption; }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_caption;
    QString m_message;
    QByteArray m_utf8;
};

// The explorer component: folders (`rbFolder`) and report items (`rbItem`) of a database, with the Recycle
// Bin. The explorer window calls it for every operation on folders and items.
//
// The tree has two fixed nodes that are no rows: the root "All Folders" (0) and the Recycle Bin (-2). A
// top-level folder has ParentId 0; a folder whose parent row cannot be found also counts as top-level, as
// the window shows it. A folder in the bin has ParentId -2 and keeps its subfolders and items below it, so
// deleting a whole subtree writes one row. An item deleted by itself keeps its FolderId and gets Deleted
// set; it is then listed in the bin itself, not in its folder. Nothing restores to an old place, so no
// folder remembers where it came from: moving a folder or item out of the bin puts it where it is dropped.
//
// Names are compared without regard to letter case (sorting and uniqueness alike), so "Sales" and "sales"
// cannot stand side by side. The bin takes any name: deleting never fails on a name.
//
// Reads are never cached, so a second copy of the program on the same database sees every change at its
// next read. Every write runs in one transaction with bound values and emits foldersChanged() or
// itemsChanged() after it committed. Database failures throw data::DatabaseError with the database's own
// message; refusals throw StoreRefusal.
class ReportStore : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportStore)
public:
    static constexpr int rootId = 0;
    static constexpr int recycleBinId = -2;
    // The width of the name columns.
    static constexpr int maxNameLength = 60;

    explicit ReportStore(data::Database &database, QObject *parent = nullptr);

    // --- Folders

    // Every folder row in the order they were added (the window builds its tree from this list).
    QList<ReportFolder> allFolders() const;
    // The folders directly under `parentId` (root, bin or a folder), sorted by name. The root's children
    // include the folders whose parent row is missing.
    QList<ReportFolder> childFolders(int parentId) const;
    std::optional<ReportFolder> folder(int id) const;
    // True when `id` lies in the bin (its chain of parents reaches -2), the bin itself included.
    bool isInRecycleBin(int folderId) const;

    // "New Folder", or when that is taken under `parentId`, "New Folder (n)" with the first free n from 2.
    QString proposeFolderName(int parentId) const;
    // Empty when `name` may be the name of folder `folderId` (0 for a new one) under `parentId`; otherwise
    // the refusal (caption and message) the window shows. `oldName` names the folder in the message.
    std::optional<StoreRefusal> checkFolderName(int folderId, int parentId, const QString &name,
                                                const QString &oldName = {}) const;
    // Adds a folder and returns its id. Refused under the bin, under a missing folder, or for a bad name.
    int addFolder(int parentId, const QString &name);
    // Stores a folder's new name (trimmed). Refused for the root, the bin and a bad name.
    void renameFolder(int id, const QString &name);
    // Moves a folder under `newParentId`; the bin deletes it. Refused for the root and the bin, onto the
    // folder itself or any folder below it, onto a missing folder, and when the target holds its name.
    void moveFolder(int id, int newParentId);
    // Puts a folder with everything below it in the bin; a folder already there is removed for good.
    void deleteFolder(int id);

    // --- Items

    // The items of a folder (the bin's own: those deleted by themselves), sorted by name.
    QList<ReportItem> items(int folderId) const;
    std::optional<ReportItem> item(int id) const;
    // The live item of that name in the folder (letter case aside); none in the bin.
    std::optional<ReportItem> findItem(int folderId, const QString &name) const;

    std::optional<StoreRefusal> checkItemName(int itemId, int folderId, const QString &name,
                                              const QString &oldName = {}) const;
    // Adds a report with its template and returns its id. Refused in the bin or for a bad name.
    int addItem(int folderId, const QString &name, const QByteArray &templateBytes);
    // Stores the template of the report `name` in the folder: replaces the one of that name or adds it.
    // Returns the item's id.
    int saveTemplate(int folderId, const QString &name, const QByteArray &templateBytes);
    // Replaces an item's template. Throws DatabaseError (NotFound) when the item is gone.
    void saveTemplate(int itemId, const QByteArray &templateBytes);
    // The stored template. Throws DatabaseError (NotFound) when the item is gone.
    QByteArray loadTemplate(int itemId) const;
    void renameItem(int id, const QString &name);
    // Moves an item into a folder (0: no folder); the bin deletes it, and out of the bin it is live again.
    // Refused onto a missing folder and when the folder holds its name.
    void moveItem(int id, int folderId);
    // Puts an item in the bin; one already there (by itself or inside a deleted folder) is removed for good.
    void deleteItem(int id);

    // --- Recycle Bin

    // True when the bin holds no folder and no item.
    bool recycleBinIsEmpty() const;
    // Removes everything in the bin for good, in one transaction.
    void emptyRecycleBin();

    // --- Texts of the component's messages

    static QString folderDeleteCaption();
    static QString folderDeleteQuestion(const QString &name);

Q_SIGNALS:
    // Folders were added, renamed, moved or removed (items may have gone with them).
    void foldersChanged();
    // Items were added, changed, moved or removed.
    void itemsChanged();

private:
    QList<int> subtreeIds(int folderId) const;
    bool folderExists(int id) const;
    void requireMovable(int id) const;
    void removeFolders(const QList<int> &ids);
    void requireLiveFolder(int folderId) const;
    int insertItem(int folderId, const QString &name, const QByteArray &templateBytes);
    void writeTemplate(int itemId, const QByteArray &templateBytes);

    data::Database &m_database;
};

} // namespace kodal::report
