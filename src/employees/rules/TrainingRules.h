#pragma once

#include "employees/rules/DetailRows.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace kodal::data {
class Database;
}

namespace kodal::employees {

// One training type of the company's Training table.
struct TrainingType
{
    QString groupName;
    QString trainingName;
    double requiredHours = 0;
    double employeePay = 0;
    double employerPay = 0;
    int renewPeriod = 0; // whole months; 0: not renewed
};

// The group names of the training types, each once, in alphabetical order.
QStringList trainingGroups(data::Database &db);
// The training names of one group (compared without regard to case), in alphabetical order.
QStringList trainingNames(data::Database &db, const QString &groupName);
// The training type of a group and name, compared without regard to case (the type spelled most nearly so
// wins);
// none when no type matches.
std::optional<TrainingType> findTrainingType(data::Database &db, const QString &groupName,
                                             const QString &trainingName);

// When a training completed on `completion` is due again: `months` times 30.5 days later, the half day of
// an odd number of months dropped (1 month is 30 days, 2 months 61, 12 months 366). No date when the
// completion date is empty or the type is not renewed (0 or fewer months).
QDate renewalDate(const QDate &completion, int months);

// The training step of the Apply of a training row (the data module's tTrainingDetails, being edited): looks
// the row's type up by its group and name and fills in from it the renewal date, the pay shares and, when
// no hours above 0 were entered, the type's required hours; the names take the type's own spelling. A type
// that matches no row is refused with a note naming it (column GroupName or TrainingName) and nothing of
// the row changes. Does not post the row.
Refusal completeTrainingRow(EmployeeDataModule &module);

} // namespace kodal::employees
