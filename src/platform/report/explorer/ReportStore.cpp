/*
 * Keeps report folders in rbFolder and items in rbItem. The root and the Recycle Bin are fixed ids
 * with no rows of their own. Every tree question (children, subtree, whether a folder is in the
 * bin) goes through placedParents over all folder rows, so stray or circular ParentIds still give
 * one tree without loops. Each change runs in a Transaction, checks first and throws StoreRefusal
 * or DatabaseError before it writes. It emits foldersChanged or itemsChanged only after the
 * commit.
 */
#include "platform/report/explorer/ReportStore.h"

#include "platform/data/Database.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/PreparedStatement.h"
#include "platform/data/SqlCommand.h"
#include "platform/report/explorer/StoreNames.h"

#include <QHash>
#include <QSet>

namespace kodal::report {

using data::DatabaseError;
using data::SqlCommand;

StoreRefusal::StoreRefusal(QString caption, QString message)
    : m_caption(std::move(caption)), m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

namespace {

const QString kMoveCaption = QStringLiteral("Error Moving Folder");

// Where each folder hangs, as the window builds its tree: a folder goes under its parent once that parent
// is placed; when no remaining folder has a placed parent (a missing parent row, or rows that name each other
// as parents) the last one goes under the root. So every folder ends up in one tree and no walk up or down
// it can loop, whatever the rows hold.
QHash<int, int> placedParents(const QList<ReportFolder> &folders)
{
    QHash<int, int> parentOf;
    // The root and the bin count as placed from the start, so folders that name either of them are
    // placed first.
    QSet<int> placed{ReportStore::rootId, ReportStore::recycleBinId};
    QList<ReportFolder> rest = folders;
    while (!rest.isEmpty()) {
        qsizetype next = -1;
        for (qsizetype i = 0; i < rest.size(); ++i) {
            // Takes the first remaining folder, in list order, whose parent is already placed;
            // allFolders gives that list in FolderId order.
            if (placed.contains(rest.at(i).parentId)) {
                next = i;
                break;
            }
        }
        const bool orphan = next < 0;
        // Example: rows 5 (parent 6) and 6 (parent 5). Neither parent is placed, so the last one,
        // 6, goes under the root. Then 5's parent is placed, so 5 goes under 6.
        if (orphan)
            next = rest.size() - 1;
        const ReportFolder f = rest.takeAt(next);
        // An orphan is recorded under the root whatever its row says; every other folder keeps its
        // stored parent.
        parentOf.insert(f.id, orphan ? ReportStore::rootId : f.parentId);
        placed.insert(f.id);
    }
    return parentOf;
}

} // namespace

ReportStore::ReportStore(data::Database &database, QObject *parent) : QObject(parent), m_database(database) {}

QList<ReportFolder> ReportStore::allFolders() const
{
    QList<ReportFolder> folders;
    const auto rows = SqlCommand::rows(
        m_database, QStringLiteral("SELECT FolderId, Name, ParentId FROM rbFolder ORDER BY FolderId"));
    for (const QVariantHash &row : rows) {
        folders.append({row.value(QStringLiteral("FolderId")).toInt(),
                        row.value(QStringLiteral("Name")).toString(),
                        row.value(QStringLiteral("ParentId")).toInt()});
    }
    return folders;
}

QList<ReportFolder> ReportStore::childFolders(int parentId) const
{
    const QList<ReportFolder> folders = allFolders();
    const QHash<int, int> parentOf = placedParents(folders);
    QList<ReportFolder> children;
    for (const ReportFolder &f : folders) {
        // Compares with the placed parent, not the stored ParentId, so an orphaned folder is
        // listed under the root.
        if (parentOf.value(f.id) == parentId)
            children.append({f.id, f.name, parentId});
    }
    sortByName(children);
    return children;
}

std::optional<ReportFolder> ReportStore::folder(int id) const
{
    const auto rows = SqlCommand::rows(
        m_database, QStringLiteral("SELECT FolderId, Name, ParentId FROM rbFolder WHERE FolderId = ?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantHash &row = rows.constFirst();
    return ReportFolder{id, row.value(QStringLiteral("Name")).toString(),
                        row.value(QStringLiteral("ParentId")).toInt()};
}

bool ReportStore::folderExists(int id) const
{
    // Ids of zero or below are never looked up and count as absent.
    return id > 0 &&
           !SqlCommand::scalar(m_database, QStringLiteral("SELECT 1 FROM rbFolder WHERE FolderId = ?"), {id})
                .isNull();
}

bool ReportStore::isInRecycleBin(int folderId) const
{
    if (folderId == recycleBinId)
        return true;
    const QHash<int, int> parentOf = placedParents(allFolders());
    // Walks up the placed parents until it reaches an id with no entry. It always ends because
    // placedParents gives no cycles, and the root and the bin are never keys.
    for (int id = folderId; parentOf.contains(id);) {
        id = parentOf.value(id);
        if (id == recycleBinId)
            return true;
    }
    return false;
}

// The folder and every folder below it, the folder first.
QList<int> ReportStore::subtreeIds(int folderId) const
{
    const QHash<int, int> parentOf = placedParents(allFolders());
    QList<int> ids{folderId};
    // Breadth-first: ids grows while it is scanned, and the children of each entry are appended.
    // An index is used because the list grows inside the loop.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it) {
            if (it.value() == ids.at(i))
                ids.append(it.key());
        }
    }
    return ids;
}

QString ReportStore::proposeFolderName(int parentId) const
{
    QStringList taken;
    for (const ReportFolder &f : childFolders(parentId))
        taken.append(f.name);
    // The names already taken are those of the folders placed directly under parentId.
    return firstFreeName(QStringLiteral("New Folder"), taken);
}

std::optional<StoreRefusal> ReportStore::checkFolderName(int folderId, int parentId, const QString &name,
                                                         const QString &oldName) const
{
    // folderId 0 stands for a folder not yet created, which is how addFolder calls this.
    const QString caption =
        folderId > 0 ? QStringLiteral("Error Renaming Folder") : QStringLiteral("Error Creating Folder");
    QStringList taken;
    // Under the bin no names are taken, so folders deleted from different places may share a name
    // there.
    if (!isInRecycleBin(parentId)) {
        for (const ReportFolder &f : childFolders(parentId)) {
            if (f.id != folderId)
                taken.append(f.name);
        }
    }
    return nameRefusal(NameKind::Folder, caption, name, oldName, taken);
}

int ReportStore::addFolder(int parentId, const QString &name)
{
    data::Transaction transaction(m_database);
    // The root is accepted without a row. Any other parent must exist and be outside the bin. The
    // check runs inside the transaction, so it and the insert form one unit.
    if (parentId != rootId && (!folderExists(parentId) || isInRecycleBin(parentId))) {
        throw StoreRefusal(QStringLiteral("Error Creating Folder"),
                           QStringLiteral("A folder can be created only under a folder that is not in the "
                                          "Recycle Bin."));
    }
    if (const auto refusal = checkFolderName(0, parentId, name))
        throw *refusal;
    data::PreparedStatement insert(m_database,
                                   QStringLiteral("INSERT INTO rbFolder (Name, ParentId) VALUES (?, ?)"));
    // The name is stored trimmed of surrounding spaces.
    insert.bind(0, name.trimmed());
    insert.bind(1, parentId);
    insert.exec();
    // The new id is read from the insert before the commit.
    const int id = int(insert.lastInsertId());
    transaction.commit();
    // Emitted only after the commit, so listeners that reread the store see the new row.
    Q_EMIT foldersChanged();
    return id;
}

void ReportStore::requireMovable(int id) const
{
    if (id <= 0 || !folderExists(id)) {
        throw DatabaseError(
            DatabaseError::Kind::NotFound,
            QStringLiteral("The folder %1 does not exist (the root and the Recycle Bin are no "
                           "folders of their own).")
                .arg(id));
    }
}

void ReportStore::renameFolder(int id, const QString &name)
{
    data::Transaction transaction(m_database);
    requireMovable(id);
    // requireMovable has just confirmed the row, so folder() returns a value here.
    const ReportFolder current = *folder(id);
    const QHash<int, int> parentOf = placedParents(allFolders());
    // The parent comes from placedParents, so an orphan is checked against the root's names, where
    // the window shows it.
    if (const auto refusal = checkFolderName(id, parentOf.value(id), name, current.name))
        throw *refusal;
    SqlCommand::exec(m_database, QStringLiteral("UPDATE rbFolder SET Name = ? WHERE FolderId = ?"),
                     {name.trimmed(), id});
    transaction.commit();
    Q_EMIT foldersChanged();
}

void ReportStore::moveFolder(int id, int newParentId)
{
    // Moving into the bin is a delete. That covers a folder already in the bin too, which
    // deleteFolder removes for good.
    if (newParentId == recycleBinId) {
        deleteFolder(id);
        return;
    }
    data::Transaction transaction(m_database);
    requireMovable(id);
    const ReportFolder moved = *folder(id);
    // Caught apart from the subtree test below, which would also match, to give its own message.
    if (newParentId == id) {
        throw StoreRefusal(kMoveCaption,
                           QStringLiteral("Cannot move '%1': The destination folder is the same "
                                          "as the source folder.")
                               .arg(moved.name));
    }
    // Moving a folder under one of its own descendants would make the rows name each other as
    // parents.
    if (subtreeIds(id).contains(newParentId)) {
        throw StoreRefusal(kMoveCaption, QStringLiteral("Cannot move '%1': The destination folder is a "
                                                        "subfolder of the source folder.")
                                             .arg(moved.name));
    }
    if (newParentId != rootId && !folderExists(newParentId)) {
        throw StoreRefusal(
            kMoveCaption,
            QStringLiteral("Cannot move '%1': The destination folder does not exist.").arg(moved.name));
    }
    // The same rule as checkFolderName: duplicate names are allowed anywhere below the bin.
    if (!isInRecycleBin(newParentId)) {
        QStringList taken;
        for (const ReportFolder &f : childFolders(newParentId)) {
            if (f.id != id)
                taken.append(f.name);
        }
        if (isNameTaken(moved.name, taken)) {
            throw StoreRefusal(kMoveCaption,
                               QStringLiteral("Cannot move '%1': The destination folder already "
                                              "holds a folder with that name.")
                                   .arg(moved.name));
        }
    }
    SqlCommand::exec(m_database, QStringLiteral("UPDATE rbFolder SET ParentId = ? WHERE FolderId = ?"),
                     {newParentId, id});
    transaction.commit();
    Q_EMIT foldersChanged();
}

void ReportStore::deleteFolder(int id)
{
    data::Transaction transaction(m_database);
    requireMovable(id);
    // A folder already in the bin is removed with its whole subtree and the items it holds, so the
    // item list changes too.
    if (isInRecycleBin(id)) {
        removeFolders(subtreeIds(id));
        transaction.commit();
        Q_EMIT foldersChanged();
        Q_EMIT itemsChanged();
        return;
    }
    // Only this row changes; its subfolders and items follow it into the bin through the tree.
    SqlCommand::exec(m_database, QStringLiteral("UPDATE rbFolder SET ParentId = ? WHERE FolderId = ?"),
                     {recycleBinId, id});
    transaction.commit();
    Q_EMIT foldersChanged();
}

// Removes the folders for good with the items they hold. An item that was deleted by itself stays: it is
// listed in the bin on its own and goes when the bin is emptied. Items go first, so a failure on a folder
// row is still rolled back over them.
void ReportStore::removeFolders(const QList<int> &ids)
{
    data::PreparedStatement items(
        m_database, QStringLiteral("DELETE FROM rbItem WHERE FolderId = ? AND Deleted IS NULL"));
    data::PreparedStatement folders(m_database, QStringLiteral("DELETE FROM rbFolder WHERE FolderId = ?"));
    for (int id : ids) {
        items.bind(0, id);
        items.exec();
    }
    // Folder rows go only after every folder's items.
    for (int id : ids) {
        folders.bind(0, id);
        folders.exec();
    }
}

bool ReportStore::recycleBinIsEmpty() const
{
    // The result is null when neither subquery finds a row: no folder hangs directly under the bin
    // and no item is marked Deleted.
    return SqlCommand::scalar(
               m_database,
               QStringLiteral("SELECT 1 WHERE EXISTS (SELECT 1 FROM rbFolder WHERE ParentId = ?) "
                              "OR EXISTS (SELECT 1 FROM rbItem WHERE Deleted IS NOT NULL)"),
               {recycleBinId})
        .isNull();
}

void ReportStore::emptyRecycleBin()
{
    data::Transaction transaction(m_database);
    // Deleted items go wherever their folder is, including folders outside the bin.
    SqlCommand::exec(m_database, QStringLiteral("DELETE FROM rbItem WHERE Deleted IS NOT NULL"));
    // subtreeIds lists the bin first and every folder under it after.
    QList<int> ids = subtreeIds(recycleBinId);
    ids.removeFirst(); // the bin itself is no row
    removeFolders(ids);
    transaction.commit();
    Q_EMIT foldersChanged();
    Q_EMIT itemsChanged();
}

QString ReportStore::folderDeleteCaption()
{
    return QStringLiteral("Confirm Folder Delete");
}

QString ReportStore::folderDeleteQuestion(const QString &name)
{
    return QStringLiteral("Are you sure you want to remove the folder '%1' and move all its contents to the "
                          "Recycle Bin?")
        .arg(name);
}

} // namespace kodal::report
