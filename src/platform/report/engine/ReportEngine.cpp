#include "platform/report/engine/ReportEngine.h"

namespace kodal::report {

ReportEngine::ReportEngine(const ReportTemplate &report, DataProvider &data)
    : m_report(report), m_data(data), m_printTime(QDateTime::currentDateTime())
{
}

// A stand-in until generation lands: one page with the no-data text.
void ReportEngine::generate(PageSink &sink)
{
    PageResources resources;
    Page page;
    page.size = m_report.page.paperSize;
    DisplayItem text;
    text.font = quint16(resources.fontIndex(FontSpec{}));
    text.rect = QRectF(m_report.page.marginLeft, m_report.page.marginTop, 100, 10);
    text.text = m_report.noDataText;
    page.items.push_back(text);
    m_pageCount = 1;
    sink.begin(m_report.page.documentName, 1);
    sink.addPage(page, resources);
    sink.end();
}

} // namespace kodal::report
