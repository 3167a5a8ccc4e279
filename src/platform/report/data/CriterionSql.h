#pragma once

#include "platform/data/FieldType.h"
#include "platform/report/model/ReportTemplate.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace kodal::report {

using SqlBindings = QList<QPair<QString, QVariant>>;

// One search criterion as a condition on `column` (an SQL expression of the dictionary's field), its values
// converted to `type` and bound under placeholders that begin with `placeholder` (":c3" gives ":c3_0", ...).
// Empty when the criterion is left out: a search field the user left blank. Throws DataError naming `label`
// for a mandatory one left blank or a value the type cannot take.
QString criterionCondition(const SearchCriterion &criterion, const QString &column, data::FieldType type,
                           const QString &label, const QString &placeholder, SqlBindings &bindings);

} // namespace kodal::report
