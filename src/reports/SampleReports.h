#pragma once

#include "platform/report/model/ReportTemplate.h"

#include <QList>
#include <QString>

// The ready reports of the samples: built from the template model in code, so that they change with it and
// every new samples database holds them in the folder "Kodal Reports".
namespace kodal::reports {

struct SampleReport
{
    QString name; // the item's name in the folder
    report::ReportTemplate report;
};

inline QString sampleReportsFolder()
{
    return QStringLiteral("Kodal Reports");
}

// In the order the folder lists them.
QList<SampleReport> sampleReports();

// Current staff by department, with a count per department and in total.
report::ReportTemplate employeeRoster();
report::ReportTemplate phoneList();
report::ReportTemplate birthdaysByMonth();
// Each employee with the history of their wages in a sub-report.
report::ReportTemplate wageHistory();
report::ReportTemplate leaveBalances();
report::ReportTemplate benefitEnrolment();
report::ReportTemplate trainingRenewals();

} // namespace kodal::reports
