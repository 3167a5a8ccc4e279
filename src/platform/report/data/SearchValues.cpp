#include "platform/report/data/SearchValues.h"

// Stand-in body; the data work fills it in.
namespace kodal::report {

bool askSearchValues(ReportTemplate &, const DataDictionary &, QWidget *)
{
    return true;
}

} // namespace kodal::report
