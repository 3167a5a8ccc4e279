#pragma once

#include "platform/report/explorer/ReportStore.h"

#include <QString>

#include <functional>

class QWidget;

namespace kodal::report {

// The explorer component as its holder configures and runs it: the store of folders and items, the
// options of what users may do, and the window that shows them. The window is the program's own and is
// registered once with setWindowFactory(); run() shows it modally and returns when it closes.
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

private:
    data::Database &m_database;
    ReportStore m_store;
    QString m_errorMessage;
    int m_currentFolderId = ReportStore::rootId;
    QString m_currentItemName;
};

} // namespace kodal::report
