#include "platform/report/designer/ReportDesigner.h"

namespace kodal::report {

// A first shell; the designer's own work builds the window.
ReportDesigner::ReportDesigner(data::Database &database, QWidget *parent)
    : QMainWindow(parent), m_database(database)
{
    setObjectName(QStringLiteral("ppDesigner1"));
    setWindowTitle(QStringLiteral("Report Builder"));
}

ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::openTemplate(const ReportTemplate &report, const QString &name)
{
    m_reportName = name;
    m_document.reset(report);
}

} // namespace kodal::report
