#pragma once

#include "platform/data/FilterParser.h"
#include "platform/report/data/DataDictionary.h"
#include "platform/report/model/ReportTemplate.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace kodal::reports {

// The fields a view's rows carry, by the names its components (and a dataset filter) use; nothing when they
// cannot be known (an SQL view the database refuses).
using ViewFields = std::function<std::optional<QList<data::FilterField>>(const report::DataView &view)>;

// What the preview says when the employee list's filter names a field the report's data lacks.
QString filterNotAppliedNotice();

// Once the search values of a report are known: a report without search fields is left alone. Otherwise the
// employee list's filter (when there is one) goes onto the main view as a case-insensitive dataset filter,
// but only when every field it names is one of that view's fields; else the view is left alone and `notice`
// says so. Either way the text criteria of every query view stop telling capitals from small letters, as
// the list's filter does not.
void handOverEmployeeFilter(report::ReportTemplate &report, QString &notice, const QString &employeeFilter,
                            const report::DataDictionary &dictionary, const ViewFields &viewFields);

} // namespace kodal::reports
