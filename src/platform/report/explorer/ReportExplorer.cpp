/*
 * Holds one factory for the explorer window, shared by the whole process, and for each explorer a
 * store and two handlers. run() checks for a factory, a connection and both tables before it calls
 * the factory. The window then calls perform() and newReport(), which pass the request on to
 * whatever handlers the holder set.
 */
#include "platform/report/explorer/ReportExplorer.h"

#include "platform/data/Database.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/SqlCommand.h"

namespace kodal::report {

namespace {

ReportExplorer::WindowFactory &windowFactory()
{
    // A function-local static: one factory shared by every explorer, created on first use.
    static ReportExplorer::WindowFactory factory;
    return factory;
}

} // namespace

void ReportExplorer::setWindowFactory(WindowFactory factory)
{
    windowFactory() = std::move(factory);
}

ReportExplorer::ReportExplorer(data::Database &database) : m_database(database), m_store(database) {}

bool ReportExplorer::run(QWidget *parent)
{
    m_errorMessage.clear();
    if (!windowFactory()) {
        m_errorMessage = QStringLiteral("The report explorer has no window to show.");
        return false;
    }
    // Both tables must be there before a window shows them: a database of an older make, or none, is told
    // here in the database's own words instead of failing on the window's first read.
    try {
        if (!m_database.isConnected())
            throw data::DatabaseError(data::DatabaseError::Kind::General,
                                      QStringLiteral("The report explorer has no database."));
        // A count over each table throws DatabaseError if the table is missing, and the catch
        // below turns that into the error message.
        for (const QString &table : {QStringLiteral("rbFolder"), QStringLiteral("rbItem")})
            data::SqlCommand::scalar(m_database, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
    } catch (const data::DatabaseError &e) {
        m_errorMessage = e.message();
        return false;
    }
    windowFactory()(*this, parent);
    return true;
}

bool ReportExplorer::perform(ItemAction action, int itemId)
{
    if (!m_itemHandler)
        return false;
    // The item is looked up first, so a report that has been removed fails with NotFound before
    // its template is read.
    const std::optional<ReportItem> item = m_store.item(itemId);
    if (!item) {
        throw data::DatabaseError(data::DatabaseError::Kind::NotFound,
                                  QStringLiteral("The report %1 no longer exists.").arg(itemId));
    }
    m_itemHandler(action, *item, m_store.loadTemplate(itemId));
    return true;
}

bool ReportExplorer::newReport(int folderId)
{
    if (!m_newReportHandler)
        return false;
    m_newReportHandler(folderId);
    return true;
}

} // namespace kodal::report
