#include "platform/report/engine/ReportEngine.h"

#include "platform/report/engine/GenerationRun.h"

namespace kodal::report {

ReportEngine::ReportEngine(const ReportTemplate &report, DataProvider &data)
    : m_report(report), m_data(data), m_printTime(QDateTime::currentDateTime())
{
}

void ReportEngine::generate(PageSink &sink)
{
    int pageCount = 0;
    // Pages that show their count need it before the first is printed: a first pass counts them, and
    // hands nothing on.
    if (GenerationRun::needsPageCount(m_report))
        pageCount = GenerationRun(m_report, m_data, m_printTime, nullptr, 0).run();
    m_pageCount = GenerationRun(m_report, m_data, m_printTime, &sink, pageCount).run();
    sink.end();
}

} // namespace kodal::report
