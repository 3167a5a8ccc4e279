/*
 * Shows one store folder's child folders and reports in either a list view or a details view. A
 * standard item model holds one row per entry, with the entry's data kept on the name item.
 * EntryOrder sorts the rows for the views, keeping folders apart from reports, and both views
 * share that proxy and one selection model inside a stacked layout. showFolder and refresh fill
 * the model from the store. Renames arrive through itemChanged and are either written to the store
 * or rolled back, while delete, move and empty-bin write through the store and then refill. Read
 * failures, selection, focus and folder changes leave as signals.
 */
#include "reports/explorer/ReportItemList.h"

#include "platform/data/DatabaseError.h"
#include "platform/ui/Messages.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QListView>
#include <QMimeData>
#include <QSortFilterProxyModel>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>

namespace kodal::reports {

using report::ReportItemType;
using report::ReportStore;

namespace {

// Entry data is kept on the name column's item: its type, store identifier, size in bytes and sort
// key. On the name item the sort key is also the last name known to the store, which onItemChanged
// compares against.
constexpr int TypeRole = Qt::UserRole + 1;
constexpr int IdRole = Qt::UserRole + 2;
constexpr int SizeRole = Qt::UserRole + 3;
constexpr int SortRole = Qt::UserRole + 4;

// Folders stand before reports whichever way a column is sorted, as users expect of a file list.
class EntryOrder : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        // The type is read from column 0 whichever column is sorted, since only the name item
        // carries it.
        const int lt = left.siblingAtColumn(0).data(TypeRole).toInt();
        const int rt = right.siblingAtColumn(0).data(TypeRole).toInt();
        // For descending order the proxy reverses lessThan's answers, so the type test is inverted
        // to keep the same type order both ways.
        if (lt != rt)
            return (sortOrder() == Qt::AscendingOrder) == (lt < rt);
        const QVariant a = left.data(SortRole);
        const QVariant b = right.data(SortRole);
        // Names and type captions compare without regard to case, e.g. "apple" before "Banana";
        // sizes and times go by QVariant::compare.
        if (a.typeId() == QMetaType::QString)
            return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive) < 0;
        return QVariant::compare(a, b) == QPartialOrdering::Less;
    }
};

// Drags carry the entries; the window's tree moves the list's selection when they are dropped on a folder.
class EntryModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {QStringLiteral("application/x-kodal-report-entries")}; }
    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        // Only column-0 indexes count, so a whole details row adds its entry once. Entries are
        // written as type:id pairs joined by commas, e.g. ids 7 and 42 of type t give "t:7,t:42".
        QStringList ids;
        for (const QModelIndex &index : indexes)
            if (index.column() == 0)
                ids << QStringLiteral("%1:%2")
                           .arg(index.data(TypeRole).toInt())
                           .arg(index.data(IdRole).toInt());
        auto *mime = new QMimeData;
        mime->setData(mimeTypes().constFirst(), ids.join(u',').toUtf8());
        return mime;
    }
};


} // namespace

QString sizeText(qint64 bytes)
{
    // Whole kilobytes of 1000 bytes; a report of a few hundred bytes is not shown as nothing.
    if (bytes == 0)
        return QStringLiteral("0 bytes");
    // Integer division rounds down: 999 and 1999 bytes both show as "1KB" and 2500 as "2KB". Only
    // exactly zero shows "0 bytes".
    return QStringLiteral("%1KB").arg(std::max<qint64>(bytes / 1000, 1));
}

namespace {

void tell(const report::StoreRefusal &refusal, QWidget *parent)
{
    ui::Messages::showCaptioned(refusal.caption(), refusal.message(), ui::MessageType::Error,
                                ui::MessageButton::Ok, parent);
}

} // namespace

ReportItemList::ReportItemList(ReportStore &store, QWidget *parent)
    : QWidget(parent), m_store(store), m_model(new EntryModel(0, columnCount, this)),
      m_proxy(new EntryOrder(this)), m_listView(new QListView(this)), m_detailsView(new QTreeView(this)),
      m_stack(new QStackedLayout(this))
{
    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Type"), QStringLiteral("Modified")});
    m_proxy->setSourceModel(m_model);
    m_proxy->setSortRole(SortRole);
    // One selection model on the proxy serves both views, so switching style keeps both the
    // selection and the current entry.
    m_selection = new QItemSelectionModel(m_proxy, this);
    m_listView->setObjectName(QStringLiteral("lvwItemsList"));
    m_listView->setViewMode(QListView::ListMode);
    m_listView->setFlow(QListView::TopToBottom);
    m_listView->setWrapping(true);
    m_listView->setResizeMode(QListView::Adjust);
    m_detailsView->setObjectName(QStringLiteral("lvwItemsDetails"));
    m_detailsView->setRootIsDecorated(false);
    m_detailsView->setSortingEnabled(true);
    m_detailsView->setAllColumnsShowFocus(true);
    for (QAbstractItemView *view :
         {static_cast<QAbstractItemView *>(m_listView), static_cast<QAbstractItemView *>(m_detailsView)}) {
        // setModel must come before setSelectionModel, since setting a model gives the view a new
        // selection model of its own.
        view->setModel(m_proxy);
        view->setSelectionModel(m_selection);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Only the edit key starts an edit from the keyboard. renameSelected opens editors itself,
        // and a double-click opens the entry instead of editing it.
        view->setEditTriggers(QAbstractItemView::EditKeyPressed);
        view->setDragEnabled(true);
        view->setDragDropMode(QAbstractItemView::DragOnly);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        view->installEventFilter(this);
        m_stack->addWidget(view);
        connect(view, &QAbstractItemView::doubleClicked, this, [this] { openSelected(); });
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &pos) {
            // The view's position is mapped into this widget's coordinates, so listeners see one
            // widget asking, whichever view is showing.
            Q_EMIT customContextMenuRequested(mapFromGlobal(view->viewport()->mapToGlobal(pos)));
        });
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    // These are the details view's starting widths, used until saved widths replace them.
    const int widths[columnCount] = {250, 120, 100, 140};
    for (int c = 0; c < columnCount; ++c)
        m_detailsView->setColumnWidth(c, widths[c]);
    connect(m_detailsView->header(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) {
                // A sort mode is the column number counted from 1, negative for descending: Name
                // ascending is 1, Size descending is -2.
                m_sortMode = order == Qt::AscendingOrder ? column + 1 : -(column + 1);
            });
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, &ReportItemList::selectionChanged);
    connect(m_selection, &QItemSelectionModel::currentChanged, this, &ReportItemList::selectionChanged);
    connect(m_model, &QStandardItemModel::itemChanged, this, &ReportItemList::onItemChanged);
    // This brings the header indicator and the proxy to the initial m_sortMode.
    applySort();
}

bool ReportItemList::eventFilter(QObject *watched, QEvent *event)
{
    // Reached from the keyboard with nothing chosen, the list shows its current entry chosen, so the focus
    // can be seen and the arrow keys move on from the entry the user sees.
    if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason &&
        !m_selection->hasSelection() && m_proxy->rowCount() > 0) {
        const QModelIndex current = m_selection->currentIndex();
        m_selection->setCurrentIndex(current.isValid() ? current : m_proxy->index(0, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Focus gains and losses are both re-emitted, whether or not an entry was chosen above.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        Q_EMIT focusChanged();
    return QWidget::eventFilter(watched, event);
}

void ReportItemList::showFolder(int folderId)
{
    m_folderId = folderId;
    fill();
}

void ReportItemList::refresh()
{
    // The name is taken before fill clears the selection, then found again among the new rows.
    const QString name = selectedName();
    fill();
    if (!name.isEmpty())
        selectByName(name);
}

void ReportItemList::fill()
{
    // m_filling makes onItemChanged ignore item changes while rows are rebuilt. The selection is
    // cleared before the rows go, so no stale indexes stay selected.
    m_filling = true;
    m_selection->clear();
    m_model->removeRows(0, m_model->rowCount());
    const auto addRow = [this](ReportItemType type, int id, const QString &name, qint64 size,
                               const QDateTime &modified) {
        auto *nameItem = new QStandardItem(name);
        nameItem->setData(int(type), TypeRole);
        nameItem->setData(id, IdRole);
        nameItem->setData(size, SizeRole);
        nameItem->setData(name, SortRole);
        const bool folder = type == ReportItemType::Folder;
        nameItem->setIcon(QWidget::style()->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
        // The bin's contents are kept as they were deleted; they are moved out, not renamed.
        nameItem->setEditable(m_folderId != ReportStore::recycleBinId);
        QList<QStandardItem *> row{
            nameItem, new QStandardItem(folder ? QString() : sizeText(size)),
            new QStandardItem(folder ? QStringLiteral("Folder") : QStringLiteral("Report")),
            new QStandardItem(modified.isValid() ? modified.toString(QStringLiteral("yyyy-MM-dd hh:mm"))
                                                 : QString())};
        // Folders get an empty size cell and a sort key of -1.
        row[1]->setData(folder ? -1 : size, SortRole);
        row[2]->setData(row[2]->text(), SortRole);
        // Folders carry an invalid time, shown as an empty cell.
        row[3]->setData(modified, SortRole);
        for (int c = 1; c < columnCount; ++c)
            row[c]->setEditable(false);
        m_model->appendRow(row);
    };
    // On a read failure, rows added before it remain and readFailed carries the message; the rows
    // are still sorted and the flag is reset.
    try {
        for (const report::ReportFolder &f : m_store.childFolders(m_folderId))
            addRow(ReportItemType::Folder, f.id, f.name, 0, {});
        for (const report::ReportItem &i : m_store.items(m_folderId))
            addRow(ReportItemType::Report, i.id, i.name, i.size, i.modified);
    } catch (const data::DatabaseError &e) {
        Q_EMIT readFailed(e.message());
    }
    applySort();
    m_filling = false;
    // selectionChanged follows every fill, so listeners see the new counts even when nothing is
    // selected.
    Q_EMIT selectionChanged();
}

void ReportItemList::setStyle(Style style)
{
    m_style = style;
    m_stack->setCurrentWidget(style == Style::List ? static_cast<QWidget *>(m_listView) : m_detailsView);
}

void ReportItemList::setSortMode(int mode)
{
    // Mode 0, or a mode beyond the column count, falls back to the default: with four columns, 5
    // or -5 is replaced.
    m_sortMode = (mode == 0 || qAbs(mode) > columnCount) ? defaultSortMode : mode;
    applySort();
}

void ReportItemList::applySort()
{
    const int column = qAbs(m_sortMode) - 1;
    const Qt::SortOrder order = m_sortMode > 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
    // Setting the indicator raises sortIndicatorChanged, whose handler writes the same mode back
    // to m_sortMode.
    m_detailsView->header()->setSortIndicator(column, order);
    m_proxy->sort(column, order);
}

int ReportItemList::columnWidth(int column) const
{
    return m_detailsView->columnWidth(column);
}

void ReportItemList::setColumnWidth(int column, int width)
{
    if (width > 0)
        m_detailsView->setColumnWidth(column, width);
}

int ReportItemList::count() const
{
    // Folders and reports are both counted.
    return m_model->rowCount();
}

QList<ListEntry> ReportItemList::selectedEntries() const
{
    QList<ListEntry> entries;
    for (const QModelIndex &index : selectedNameIndexes()) {
        // Selection indexes belong to the proxy; they are mapped to the source before roles are
        // read.
        const QModelIndex source = m_proxy->mapToSource(index);
        entries.append({ReportItemType(source.data(TypeRole).toInt()), source.data(IdRole).toInt(),
                        source.data().toString(), source.data(SizeRole).toLongLong()});
    }
    return entries;
}

// The list style selects names only, the details style whole rows: the name column tells both.
QModelIndexList ReportItemList::selectedNameIndexes() const
{
    QModelIndexList names;
    for (const QModelIndex &index : m_selection->selectedIndexes())
        if (index.column() == 0)
            names.append(index);
    return names;
}

QModelIndex ReportItemList::currentSourceIndex() const
{
    const QModelIndex current = m_selection->currentIndex().siblingAtColumn(0);
    // A current entry that is not selected, e.g. after Ctrl+click deselects it, counts as none.
    if (!current.isValid() || !m_selection->isSelected(current))
        return {};
    return m_proxy->mapToSource(current);
}

std::optional<ListEntry> ReportItemList::selectedEntry() const
{
    QModelIndex source = currentSourceIndex();
    // Without a selected current entry, the first name index the selection model reports is used.
    if (!source.isValid()) {
        const QModelIndexList rows = selectedNameIndexes();
        if (rows.isEmpty())
            return std::nullopt;
        source = m_proxy->mapToSource(rows.constFirst());
    }
    return ListEntry{ReportItemType(source.data(TypeRole).toInt()), source.data(IdRole).toInt(),
                     source.data().toString(), source.data(SizeRole).toLongLong()};
}

QString ReportItemList::selectedName() const
{
    const std::optional<ListEntry> entry = selectedEntry();
    return entry ? entry->name : QString();
}

bool ReportItemList::selectByName(const QString &name)
{
    for (int row = 0; row < m_proxy->rowCount(); ++row) {
        const QModelIndex index = m_proxy->index(row, 0);
        // The first case-insensitive match in displayed order is selected, and it also becomes the
        // current entry.
        if (index.data().toString().compare(name, Qt::CaseInsensitive) == 0) {
            m_selection->setCurrentIndex(index,
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return true;
        }
    }
    return false;
}

qint64 ReportItemList::totalSize(bool selectedOnly, bool *anyReport) const
{
    qint64 total = 0;
    bool any = false;
    // The walk goes over the source model so every report counts whatever the view order. The
    // selection lives on the proxy, so each row is mapped before it is tested.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (ReportItemType(index.data(TypeRole).toInt()) != ReportItemType::Report)
            continue;
        if (selectedOnly && !m_selection->isSelected(m_proxy->mapFromSource(index)))
            continue;
        total += index.data(SizeRole).toLongLong();
        any = true;
    }
    if (anyReport)
        *anyReport = any;
    return total;
}

QAbstractItemView *ReportItemList::activeView() const
{
    return m_style == Style::List ? static_cast<QAbstractItemView *>(m_listView) : m_detailsView;
}

bool ReportItemList::hasFocusedView() const
{
    return m_listView->hasFocus() || m_detailsView->hasFocus();
}

void ReportItemList::openSelected()
{
    const std::optional<ListEntry> entry = selectedEntry();
    // Entries shown in the Recycle Bin are not opened.
    if (!entry || m_folderId == ReportStore::recycleBinId)
        return;
    if (entry->type == ReportItemType::Folder)
        Q_EMIT folderOpened(entry->id);
    else
        Q_EMIT reportOpened(entry->id);
}

void ReportItemList::deleteSelected()
{
    const QList<ListEntry> entries = selectedEntries();
    bool folders = false;
    try {
        for (const ListEntry &entry : entries) {
            if (entry.type == ReportItemType::Folder) {
                // Each folder is confirmed on its own: answering No skips just that folder, while
                // reports are deleted without asking. A database error stops the entries that
                // remain.
                if (ui::Messages::showCaptioned(
                        ReportStore::folderDeleteCaption(), ReportStore::folderDeleteQuestion(entry.name),
                        ui::MessageType::Confirmation, ui::MessageButton::Yes | ui::MessageButton::No,
                        this) != ui::MessageButton::Yes)
                    continue;
                m_store.deleteFolder(entry.id);
                folders = true;
            } else {
                m_store.deleteItem(entry.id);
            }
        }
    } catch (const data::DatabaseError &e) {
        ui::Messages::show(e.message(), ui::MessageType::Error, ui::MessageButton::Ok, this);
    }
    // The list is refilled even after a failure, so it shows what the store holds. treeChanged is
    // emitted only when a folder was deleted.
    fill();
    if (folders)
        Q_EMIT treeChanged();
}

void ReportItemList::renameSelected()
{
    const QModelIndex current = currentSourceIndex();
    // fill made bin entries not editable, so no editor opens there.
    if (current.isValid() && m_model->itemFromIndex(current)->isEditable())
        activeView()->edit(m_proxy->mapFromSource(current));
}

void ReportItemList::onItemChanged(QStandardItem *item)
{
    // Changes made while filling are ignored, and so are changes to columns other than the name.
    if (m_filling || item->column() != 0)
        return;
    const int id = item->data(IdRole).toInt();
    const bool folder = ReportItemType(item->data(TypeRole).toInt()) == ReportItemType::Folder;
    const QString oldName = item->data(SortRole).toString();
    // The trimmed text is compared with the stored name; an unchanged name makes no store call.
    const QString name = item->text().trimmed();
    if (name == oldName)
        return;
    try {
        if (folder)
            m_store.renameFolder(id, name);
        else
            m_store.renameItem(id, name);
        // The trimmed name is written back with model signals blocked, so this method is not
        // entered again. SortRole then holds the new stored name.
        const QSignalBlocker block(m_model);
        item->setText(name);
        item->setData(name, SortRole);
        if (folder)
            Q_EMIT folderRenamed(id, name);
        return;
    } catch (const report::StoreRefusal &refusal) {
        tell(refusal, this);
    } catch (const data::DatabaseError &e) {
        ui::Messages::show(e.message(), ui::MessageType::Error, ui::MessageButton::Ok, this);
    }
    // After a refusal or a database error the old name is put back, again with signals blocked.
    const QSignalBlocker block(m_model);
    item->setText(oldName);
}

void ReportItemList::moveSelectedTo(int folderId)
{
    bool folders = false;
    // An error stops the move at that entry; entries moved before it stay moved, and the refill
    // shows the result.
    try {
        for (const ListEntry &entry : selectedEntries()) {
            if (entry.type == ReportItemType::Folder) {
                m_store.moveFolder(entry.id, folderId);
                folders = true;
            } else {
                m_store.moveItem(entry.id, folderId);
            }
        }
    } catch (const report::StoreRefusal &refusal) {
        tell(refusal, this);
    } catch (const data::DatabaseError &e) {
        ui::Messages::show(e.message(), ui::MessageType::Error, ui::MessageButton::Ok, this);
    }
    fill();
    if (folders)
        Q_EMIT treeChanged();
}

void ReportItemList::emptyRecycleBin()
{
    try {
        // The list is refilled whether or not emptying succeeded.
        m_store.emptyRecycleBin();
    } catch (const data::DatabaseError &e) {
        ui::Messages::show(e.message(), ui::MessageType::Error, ui::MessageButton::Ok, this);
    }
    fill();
}

} // namespace kodal::reports
