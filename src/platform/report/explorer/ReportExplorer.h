#pragma once

#include "platform/report/explorer/ReportStore.h"

#include <QString>

#include <functional>

class QWidget;

namespace kodal::report {

// The explorer component as its holder configures and runs it: the store of folders and items, what is done
// with a report the user opens, prints or previews, and the window that shows them. The window is the
// program's own and is registered once with setWindowFactory(); run() shows it modally and returns when it
// closes. The component holds no widgets: the holder's handlers reach the designer, the printer and the
// preview.
class ReportExplorer
{
public:
    // Shows the explorer window modally over `parent` for `explorer`; returns when the window closes.
    using WindowFactory = std::function<void(ReportExplorer &explorer, QWidget *parent)>;
    static void setWindowFactory(WindowFactory factory);

    explicit ReportExplorer(data::Database &database);

    ReportStore &store() { return m_store; }
    data::Database &database() { return m_database; }

    // False, with errorMessage() set, when the component cannot run (no window registered, folder or item
    // table missing); true once the window has been shown and closed.
    bool run(QWidget *parent);
    QString errorMessage() const { return m_errorMessage; }

    // The folder the window shows and the name of its selected item: the window sets them as it opens and
    // as the user moves, and a refresh shows them again.
    int currentFolderId() const { return m_currentFolderId; }
    void setCurrentFolderId(int id) { m_currentFolderId = id; }
    QString currentItemName() const { return m_currentItemName; }
    void setCurrentItemName(const QString &name) { m_currentItemName = name; }

    // What the window asks of a stored report.
    enum class ItemAction { Design, Print, Preview };
    // Does `action` with a report and its stored template (the holder opens the designer, prints through the
    // print dialog, or shows the preview).
    using ItemHandler =
        std::function<void(ItemAction action, const ReportItem &item, const QByteArray &templateBytes)>;
    void setItemHandler(ItemHandler handler) { m_itemHandler = std::move(handler); }
    // Opens a new, empty report whose first save goes into `folderId` (0: no folder).
    using NewReportHandler = std::function<void(int folderId)>;
    void setNewReportHandler(NewReportHandler handler) { m_newReportHandler = std::move(handler); }

    // Reads the report's template and hands it to the item handler; false when no handler is set. Throws
    // data::DatabaseError (NotFound) when the report is gone, as another copy of the program may have
    // removed it since the window listed it.
    bool perform(ItemAction action, int itemId);
    // False when no handler is set.
    bool newReport(int folderId);

private:
    data::Database &m_database;
    ReportStore m_store;
    QString m_errorMessage;
    int m_currentFolderId = ReportStore::rootId;
    QString m_currentItemName;
    ItemHandler m_itemHandler;
    NewReportHandler m_newReportHandler;
};

} // namespace kodal::report
