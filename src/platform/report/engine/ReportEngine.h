#pragma once

#include "platform/report/engine/RowSource.h"
#include "platform/report/engine/RunControl.h"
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

    // Follows the run: each row read, each page finished and each view opened is reported to `control`,
    // which may stop the run there (generate() then throws RunCancelled; the sink's end is not called). A
    // data provider that can stop a statement at work is given the control by its owner. Null: not followed.
    void setControl(RunControl *control) { m_control = control; }

    // Generates every page into `sink` (begin, pages, end), each page handed on as soon as it is full. A
    // report whose main view has no rows prints one page with the template's no-data text. When a component
    // shows the page count, a first pass counts the pages (the views are read twice) and `begin` is told the
    // count; otherwise `begin` is told 0. Throws DataError or ExpressionError naming the component (nothing
    // is handed to the sink after the fault, `end` is not called; a device removes its half-written file), or
    // RunCancelled when the control stopped the run (a statement it interrupted included).
    // Needs a QGuiApplication for the fonts.
    void generate(PageSink &sink);

    int pageCount() const { return m_pageCount; }

private:
    void run(DataProvider &data, PageSink &sink);

    const ReportTemplate &m_report;
    DataProvider &m_data;
    QDateTime m_printTime;
    RunControl *m_control = nullptr;
    int m_pageCount = 0;
};

} // namespace kodal::report
