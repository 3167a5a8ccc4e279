#pragma once

#include "platform/report/engine/RowSource.h"
#include "platform/report/model/ReportTemplate.h"
#include "platform/report/render/DisplayList.h"

#include <QDateTime>

// Generation: the template's bands over the main view's rows (groups, sub-reports, calculations, variables,
// stretching memos, page breaks, page count) into pages handed to a sink one at a time. No widgets.
namespace kodal::report {

class ReportEngine
{
public:
    ReportEngine(const ReportTemplate &report, DataProvider &data);

    // The time printed by date and time system variables; the clock's now by default (tests set it).
    void setPrintTime(const QDateTime &when) { m_printTime = when; }

    // Generates every page into `sink` (begin, pages, end). A report whose main view has no rows prints one
    // page with the template's no-data text. Throws DataError or ExpressionError (nothing is handed to the
    // sink after the fault; a device removes its half-written file).
    void generate(PageSink &sink);

    int pageCount() const { return m_pageCount; }

private:
    const ReportTemplate &m_report;
    DataProvider &m_data;
    QDateTime m_printTime;
    int m_pageCount = 0;
};

} // namespace kodal::report
