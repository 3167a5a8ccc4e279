#pragma once

#include "platform/report/model/ReportTemplate.h"

#include <QString>

namespace kodal::test {

// Rows without end, 1, 2, 3, ...: a report over it stops only when its run is cancelled.
inline const QString numbersWithoutEnd = QStringLiteral(
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c");

// A report named "Numbers" whose Detail band shows x of `sql`, its SQL view "Numbers", on every line.
inline report::ReportTemplate reportOverNumbers(const QString &sql)
{
    using namespace kodal::report;
    ReportTemplate report;
    report.page.documentName = QStringLiteral("Numbers");
    DataView view;
    view.name = QStringLiteral("Numbers");
    view.kind = DataViewKind::Sql;
    view.sql = sql;
    report.dataViews = {view};
    report.mainView = view.name;
    Band detail;
    detail.kind = BandKind::Detail;
    detail.height = 6;
    Component text;
    text.kind = ComponentKind::DataText;
    text.name = QStringLiteral("DBText1");
    text.geometry = QRectF(0, 0, 40, 5);
    text.dataField = QStringLiteral("x");
    detail.components.push_back(text);
    report.bands.push_back(detail);
    return report;
}

} // namespace kodal::test
