#pragma once

#include "platform/report/explorer/ReportStore.h"

#include <QList>
#include <QModelIndex>
#include <QWidget>

#include <optional>

class QAbstractItemView;
class QListView;
class QStandardItem;
class QTreeView;
class QStandardItemModel;
class QSortFilterProxyModel;
class QItemSelectionModel;
class QStackedLayout;

namespace kodal::reports {

// One entry of the item list: a folder or a report of the folder shown.
struct ListEntry
{
    report::ReportItemType type = report::ReportItemType::Report;
    int id = 0;
    QString name;
    qint64 size = 0;
};

// The right-hand pane of the explorer window: the contents of one folder (its subfolders, then its reports)
// in list or details style, over one model and one selection so that switching styles keeps the selection.
// Every change goes through the explorer component's store; the list keeps nothing of its own.
class ReportItemList : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportItemList)
public:
    enum class Style { List, Details };
    static constexpr int columnCount = 4;
    // Sort mode as kept in the settings: the column (1 name, 2 size, 3 type, 4 modified); negative
    // descending.
    static constexpr int defaultSortMode = 1;

    explicit ReportItemList(report::ReportStore &store, QWidget *parent = nullptr);

    void showFolder(int folderId);
    int folderId() const { return m_folderId; }
    // Lists the shown folder again, keeping the selection by name.
    void refresh();

    Style style() const { return m_style; }
    void setStyle(Style style);
    int sortMode() const { return m_sortMode; }
    void setSortMode(int mode);
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);

    int count() const;
    QList<ListEntry> selectedEntries() const;
    int selectedCount() const { return int(selectedEntries().size()); }
    // The entry with the current index when it is selected (the one Open, Rename and Print act on).
    std::optional<ListEntry> selectedEntry() const;
    QString selectedName() const;
    bool selectByName(const QString &name);
    // The total size of the reports listed (all when `selectedOnly` is false), and whether any was counted.
    qint64 totalSize(bool selectedOnly, bool *anyReport = nullptr) const;
    bool hasFocusedView() const;

    // Opens (double-click), deletes, renames or moves the selected entries. Refusals and database errors
    // are told in a message box; what was done before a failure stays done.
    void openSelected();
    void deleteSelected();
    void renameSelected();
    void moveSelectedTo(int folderId);
    void emptyRecycleBin();

    QListView *listView() const { return m_listView; }
    QTreeView *detailsView() const { return m_detailsView; }

Q_SIGNALS:
    void reportOpened(int itemId);
    void folderOpened(int folderId);
    void folderRenamed(int folderId, const QString &name);
    void treeChanged();
    void selectionChanged();
    void focusChanged();
    // The folder's contents could not be read; the window tells it.
    void readFailed(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();
    void onItemChanged(QStandardItem *item);
    void applySort();
    QModelIndex currentSourceIndex() const;
    QModelIndexList selectedNameIndexes() const;
    QAbstractItemView *activeView() const;

    report::ReportStore &m_store;
    QStandardItemModel *m_model;
    QSortFilterProxyModel *m_proxy;
    QItemSelectionModel *m_selection;
    QListView *m_listView;
    QTreeView *m_detailsView;
    QStackedLayout *m_stack;
    Style m_style = Style::List;
    int m_sortMode = defaultSortMode;
    int m_folderId = report::ReportStore::rootId;
    bool m_filling = false;
};

// The size of reports as the list and the status bar show it: "0 bytes", else whole kilobytes ("4KB"), a
// size under a kilobyte as "1KB".
QString sizeText(qint64 bytes);

} // namespace kodal::reports
