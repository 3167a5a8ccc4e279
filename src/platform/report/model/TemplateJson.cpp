#include "platform/report/model/TemplateJson.h"

namespace kodal::report {

// Filled in by the template format's own work; a stand-in until then.
QByteArray writeTemplate(const ReportTemplate &)
{
    return QByteArrayLiteral("{\"format\":\"kodal-report\",\"version\":1}");
}

ReportTemplate readTemplate(const QByteArray &)
{
    throw TemplateError(QStringLiteral("Report templates cannot be read yet."));
}

} // namespace kodal::report
