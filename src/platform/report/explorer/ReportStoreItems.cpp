// The report items of the explorer's store (rbItem); the folders and the bin are in ReportStore.cpp.
#include "platform/data/Database.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Field.h"
#include "platform/data/PreparedStatement.h"
#include "platform/data/SqlCommand.h"
#include "platform/report/explorer/ReportStore.h"
#include "platform/report/explorer/StoreNames.h"
#include "platform/system/Clock.h"

namespace kodal::report {

using data::DatabaseError;
using data::SqlCommand;

namespace {

// The column list every item query starts from. It leaves out Template, so listing a folder never
// fetches template bytes, and it ends in a space so a WHERE clause can be appended directly.
const QString kItemColumns =
    QStringLiteral("SELECT ItemId, FolderId, Name, Size, ItemType, Modified, Deleted FROM rbItem ");
const QString kSaveCaption = QStringLiteral("Error Saving Report");

// Builds a ReportItem from one result row, looking each column up by name. A NULL Deleted gives a
// null QDateTime, and that is how live items are told from deleted ones.
ReportItem itemOf(const QVariantHash &row)
{
    ReportItem item;
    item.id = row.value(QStringLiteral("ItemId")).toInt();
    item.folderId = row.value(QStringLiteral("FolderId")).toInt();
    item.name = row.value(QStringLiteral("Name")).toString();
    item.size = row.value(QStringLiteral("Size")).toLongLong();
    const QVariant type = row.value(QStringLiteral("ItemType"));
    // A NULL ItemType reads as a report. Any other number is cast as it stands, without a check.
    item.type = type.isNull() ? ReportItemType::Report : ReportItemType(type.toInt());
    item.modified = row.value(QStringLiteral("Modified")).toDateTime();
    item.deleted = row.value(QStringLiteral("Deleted")).toDateTime();
    return item;
}

// Now, as the DateTime columns store it.
QVariant storedNow()
{
    return data::Field::toStorage(data::FieldType::DateTime, system::Clock::now());
}

// The NotFound error thrown whenever an id matches no row, so callers can tell a vanished item
// from a refusal.
DatabaseError itemGone(int id)
{
    return DatabaseError(DatabaseError::Kind::NotFound,
                         QStringLiteral("The report %1 no longer exists.").arg(id));
}

} // namespace

// Picks one of three queries. The bin lists items deleted by themselves, whatever their FolderId.
// The root lists live items of FolderId 0 or NULL plus orphans. Any other folder lists its own
// live items. Items inside a folder in the bin keep Deleted NULL, so they appear only when that
// folder is listed.
QList<ReportItem> ReportStore::items(int folderId) const
{
    QList<QVariantHash> rows;
    if (folderId == recycleBinId) {
        rows = SqlCommand::rows(m_database, kItemColumns + QStringLiteral("WHERE Deleted IS NOT NULL"));
    } else if (folderId == rootId) {
        // Items of no folder, and those whose folder row is missing, stand at the top as orphan folders do.
        rows = SqlCommand::rows(
            m_database, kItemColumns + QStringLiteral("WHERE Deleted IS NULL AND (COALESCE(FolderId, 0) = 0 "
                                                      "OR FolderId NOT IN (SELECT FolderId FROM rbFolder))"));
    } else {
        rows = SqlCommand::rows(
            m_database, kItemColumns + QStringLiteral("WHERE FolderId = ? AND Deleted IS NULL"), {folderId});
    }
    QList<ReportItem> list;
    list.reserve(rows.size());
    for (const QVariantHash &row : rows)
        list.append(itemOf(row));
    // Sorting is done here rather than in SQL, so letter case is ignored the same way everywhere:
    // "alpha", "Beta", "gamma".
    sortByName(list);
    return list;
}

std::optional<ReportItem> ReportStore::item(int id) const
{
    // Reads the row in any state, deleted items included; callers check `deleted` themselves.
    const auto rows = SqlCommand::rows(m_database, kItemColumns + QStringLiteral("WHERE ItemId = ?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    return itemOf(rows.constFirst());
}

std::optional<ReportItem> ReportStore::findItem(int folderId, const QString &name) const
{
    // Items in the bin may share names, so a lookup by name there has no single answer.
    if (folderId == recycleBinId)
        return std::nullopt;
    // Goes through items(), so a lookup in the root also finds orphans. Names are compared trimmed
    // and case-blind: " Sales " matches "sales".
    for (const ReportItem &i : items(folderId)) {
        if (QString::compare(i.name.trimmed(), name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}

std::optional<StoreRefusal> ReportStore::checkItemName(int itemId, int folderId, const QString &name,
                                                       const QString &oldName) const
{
    // A positive itemId means a rename; 0 means a new report.
    const QString caption = itemId > 0 ? QStringLiteral("Error Renaming Report") : kSaveCaption;
    QStringList taken;
    // Inside the bin, or any folder below it, no name counts as taken, so only emptiness and
    // length are checked. The item itself is left out of its siblings, so renaming "Sales" to
    // "SALES" passes.
    if (!isInRecycleBin(folderId)) {
        for (const ReportItem &i : items(folderId)) {
            if (i.id != itemId)
                taken.append(i.name);
        }
    }
    return nameRefusal(NameKind::Report, caption, name, oldName, taken);
}

int ReportStore::addItem(int folderId, const QString &name, const QByteArray &templateBytes)
{
    // insertItem makes all its checks inside this transaction, so a refusal thrown there leaves
    // nothing written.
    data::Transaction transaction(m_database);
    const int id = insertItem(folderId, name, templateBytes);
    transaction.commit();
    Q_EMIT itemsChanged();
    return id;
}

int ReportStore::saveTemplate(int folderId, const QString &name, const QByteArray &templateBytes)
{
    data::Transaction transaction(m_database);
    // The lookup runs inside the transaction, so the choice between replacing and adding sees the
    // same state as the write.
    const std::optional<ReportItem> existing = findItem(folderId, name);
    int id = 0;
    if (existing) {
        // findItem already returns nothing for the bin itself. This call also refuses a folder
        // lying deeper in the bin and a folder id with no row.
        requireLiveFolder(folderId);
        id = existing->id;
        writeTemplate(id, templateBytes);
    } else {
        id = insertItem(folderId, name, templateBytes);
    }
    transaction.commit();
    Q_EMIT itemsChanged();
    return id;
}

void ReportStore::requireLiveFolder(int folderId) const
{
    // The root is always accepted. Any other id must be an existing folder row outside the bin.
    if (folderId != rootId && (!folderExists(folderId) || isInRecycleBin(folderId))) {
        throw StoreRefusal(kSaveCaption,
                           QStringLiteral("A report can be saved only in a folder that is not in "
                                          "the Recycle Bin."));
    }
}

// Adds the row and its template inside the caller's transaction.
int ReportStore::insertItem(int folderId, const QString &name, const QByteArray &templateBytes)
{
    // The checks come before the INSERT, so a refusal throws before any row exists.
    requireLiveFolder(folderId);
    if (const auto refusal = checkItemName(0, folderId, name))
        throw *refusal;
    // The row is created without its template. writeTemplate then stores the template together
    // with Size and Modified, in the caller's transaction, so a failure there rolls back the new
    // row too.
    data::PreparedStatement insert(m_database, QStringLiteral("INSERT INTO rbItem (FolderId, Name, ItemType) "
                                                              "VALUES (?, ?, ?)"));
    insert.bind(0, folderId);
    insert.bind(1, name.trimmed());
    insert.bind(2, int(ReportItemType::Report));
    insert.exec();
    // The new ItemId, which writeTemplate needs to find the row just inserted.
    const int id = int(insert.lastInsertId());
    writeTemplate(id, templateBytes);
    return id;
}

void ReportStore::saveTemplate(int itemId, const QByteArray &templateBytes)
{
    data::Transaction transaction(m_database);
    writeTemplate(itemId, templateBytes);
    transaction.commit();
    Q_EMIT itemsChanged();
}

void ReportStore::writeTemplate(int itemId, const QByteArray &templateBytes)
{
    // An empty QByteArray would bind as NULL; a template is never empty, but its size must still be true.
    const int changed = SqlCommand::exec(
        m_database, QStringLiteral("UPDATE rbItem SET Template = ?, Size = ?, Modified = ? WHERE ItemId = ?"),
        {templateBytes.isNull() ? QByteArray("") : templateBytes, qint64(templateBytes.size()), storedNow(),
         itemId});
    // Zero changed rows means no row has that ItemId.
    if (changed == 0)
        throw itemGone(itemId);
}

QByteArray ReportStore::loadTemplate(int itemId) const
{
    const auto rows = SqlCommand::rows(
        m_database, QStringLiteral("SELECT Template FROM rbItem WHERE ItemId = ?"), {itemId});
    if (rows.isEmpty())
        throw itemGone(itemId);
    // A NULL Template reads as an empty QByteArray.
    return rows.constFirst().value(QStringLiteral("Template")).toByteArray();
}

void ReportStore::renameItem(int id, const QString &name)
{
    data::Transaction transaction(m_database);
    const std::optional<ReportItem> current = item(id);
    if (!current)
        throw itemGone(id);
    // In the bin, names may repeat: only the folder an item lives in keeps them apart.
    const int folderId = current->deleted.isNull() ? current->folderId : recycleBinId;
    // The current name goes in as oldName, so a clash reads "Cannot rename 'Old': ..." rather than
    // naming the new text.
    if (const auto refusal = checkItemName(id, folderId, name, current->name))
        throw *refusal;
    SqlCommand::exec(m_database, QStringLiteral("UPDATE rbItem SET Name = ? WHERE ItemId = ?"),
                     {name.trimmed(), id});
    transaction.commit();
    Q_EMIT itemsChanged();
}

void ReportStore::moveItem(int id, int folderId)
{
    // Dropping an item on the bin is a delete, with deleteItem's own transaction and rules.
    if (folderId == recycleBinId) {
        deleteItem(id);
        return;
    }
    data::Transaction transaction(m_database);
    const std::optional<ReportItem> moved = item(id);
    if (!moved)
        throw itemGone(id);
    const QString caption = QStringLiteral("Error Moving Report");
    // The root needs no row. Any other target must exist, even one inside the bin.
    if (folderId != rootId && !folderExists(folderId))
        throw StoreRefusal(
            caption,
            QStringLiteral("Cannot move '%1': The destination folder does not exist.").arg(moved->name));
    // When the target folder lies in the bin, names are not compared and any name may move in.
    if (!isInRecycleBin(folderId)) {
        QStringList taken;
        for (const ReportItem &i : items(folderId)) {
            if (i.id != id)
                taken.append(i.name);
        }
        if (isNameTaken(moved->name, taken)) {
            throw StoreRefusal(caption,
                               QStringLiteral("Cannot move '%1': The destination folder already holds a "
                                              "report with that name.")
                                   .arg(moved->name));
        }
    }
    // Clearing Deleted is what makes an item taken out of the bin live again; for an item that was
    // already live it changes nothing.
    SqlCommand::exec(m_database,
                     QStringLiteral("UPDATE rbItem SET FolderId = ?, Deleted = NULL WHERE ItemId = ?"),
                     {folderId, id});
    transaction.commit();
    Q_EMIT itemsChanged();
}

void ReportStore::deleteItem(int id)
{
    data::Transaction transaction(m_database);
    const std::optional<ReportItem> doomed = item(id);
    if (!doomed)
        throw itemGone(id);
    // The row is removed for good when it was already deleted by itself or its folder lies in the
    // bin. Otherwise only Deleted is stamped, so a second deleteItem on the same id removes the
    // row.
    if (!doomed->deleted.isNull() || isInRecycleBin(doomed->folderId))
        SqlCommand::exec(m_database, QStringLiteral("DELETE FROM rbItem WHERE ItemId = ?"), {id});
    else
        SqlCommand::exec(m_database, QStringLiteral("UPDATE rbItem SET Deleted = ? WHERE ItemId = ?"),
                         {storedNow(), id});
    transaction.commit();
    Q_EMIT itemsChanged();
}

} // namespace kodal::report
