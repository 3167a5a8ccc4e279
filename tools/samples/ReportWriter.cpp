/*
 * Hands the report folder to the shared sample-report writer, stamped with m_modified.
 */
#include "ReportWriter.h"

#include "reports/SampleReportsWriter.h"

namespace kodal::samples {

void ReportWriter::write()
{
    kodal::reports::writeSampleReports(m_db, m_modified);
}

} // namespace kodal::samples
