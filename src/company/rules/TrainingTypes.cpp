/*
 * Works out the company's share of a training fee and the text of a renewal period, and moves
 * employees' training records to a type's new group and name with one UPDATE inside a transaction.
 */
#include "company/rules/TrainingTypes.h"

#include "platform/data/Database.h"
#include "platform/data/SqlCommand.h"

#include <QtMath>

namespace kodal::company {

double employerShare(double trainingCost, double employeePay)
{
    // Works in whole cents so the subtraction is exact: a fee of 150.00 less 37.5 gives 15000 -
    // 3750 = 11250 cents, returned as 112.5.
    const qint64 cost = qRound64(trainingCost * 100);
    // A zero fee gives zero whatever the employee pays, so a free course never shows a negative
    // share.
    if (cost == 0)
        return 0;
    return double(cost - qRound64(employeePay * 100)) / 100;
}

QString renewDescription(int months)
{
    // Zero and negative periods both read as not renewable.
    if (months <= 0)
        return QStringLiteral("Not renewable");
    if (months == 1)
        return QStringLiteral("Every month");
    return QStringLiteral("Every %1 month(s)").arg(months);
}

int renameTrainingRecords(data::Database &db, const QString &oldGroup, const QString &oldName,
                          const QString &newGroup, const QString &newName)
{
    // Returns 0 before any transaction opens; the comparison is exact, so a change of letter case
    // alone still renames.
    if (oldGroup.isEmpty() || oldName.isEmpty() || (oldGroup == newGroup && oldName == newName))
        return 0;
    data::Transaction transaction(db);
    const int changed =
        data::SqlCommand::exec(db,
                               QStringLiteral("UPDATE TrainingDetails SET GroupName = ?, TrainingName = ? "
                                              "WHERE GroupName = ? AND TrainingName = ?"),
                               {newGroup, newName, oldGroup, oldName});
    transaction.commit();
    return changed;
}

} // namespace kodal::company
