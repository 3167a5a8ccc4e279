#pragma once

#include "platform/report/data/DataDictionary.h"
#include "platform/report/model/ReportTemplate.h"

class QWidget;

namespace kodal::report {

// Asks the values of the report's search fields (every criterion with `searchField` on) in one dialog, each
// typed by its field's data type, the mandatory ones required; writes them into the criteria. False when the
// user cancels (the template is then left as it was). True at once when the report has no search field.
bool askSearchValues(ReportTemplate &report, const DataDictionary &dictionary, QWidget *parent);

} // namespace kodal::report
