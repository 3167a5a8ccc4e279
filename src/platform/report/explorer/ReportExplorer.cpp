#include "platform/report/explorer/ReportExplorer.h"

namespace kodal::report {

namespace {

ReportExplorer::WindowFactory &windowFactory()
{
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
    windowFactory()(*this, parent);
    return true;
}

} // namespace kodal::report
