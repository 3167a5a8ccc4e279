#include "platform/report/preview/ReportRunner.h"

// Stand-in bodies; the preview work fills them in.
namespace kodal::report {

ReportRunner::ReportRunner(data::Database &database, QWidget *parentWindow)
    : m_database(database), m_parentWindow(parentWindow)
{
}

bool ReportRunner::preview(ReportTemplate)
{
    return false;
}

bool ReportRunner::print(ReportTemplate)
{
    return false;
}

bool ReportRunner::writePdf(ReportTemplate, const QString &)
{
    return false;
}

} // namespace kodal::report
