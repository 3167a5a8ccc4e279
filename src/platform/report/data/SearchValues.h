#pragma once

#include "platform/report/data/DataDictionary.h"
#include "platform/report/model/ReportTemplate.h"

class QWidget;

namespace kodal::report {

// Asks the values of the report's search fields (every criterion with `searchField` on) in one dialog, each
// typed by its field's data type, the mandatory ones required; writes them into the criteria. False when the
// user cancels (the template is then left as it was). True at once when the report has no search field.
// Values are written as buildQuery reads them: text and numbers as typed, dates 'YYYY-MM-DD', yes/no "True"
// or "False", blank for a field left open (the query then leaves that criterion out).
bool askSearchValues(ReportTemplate &report, const DataDictionary &dictionary, QWidget *parent);

} // namespace kodal::report
