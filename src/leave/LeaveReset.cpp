#include "leave/LeaveReset.h"

#include "employees/data/EmployeeDataModule.h"
#include "leave/LeaveTypes.h"
#include "platform/data/Database.h"
#include "platform/data/SqlCommand.h"

#include <stdexcept>

namespace kodal::leave {

namespace {

// The assignments of one type. A carry-over is empty when the balance or its cap is: an empty balance or an
// empty cap cannot be carried over.
QStringList resetAssignments(const QString &type)
{
    const QString carry = balanceColumn(QStringLiteral("%1CarryOver"), type);
    const QString cur = balanceColumn(QStringLiteral("Cur%1"), type);
    const QString max = balanceColumn(QStringLiteral("Max%1"), type);
    const QString earn = balanceColumn(QStringLiteral("Earn%1"), type);
    const QString capped = QStringLiteral("CASE WHEN %1 IS NULL OR %2 IS NULL THEN NULL WHEN %1 > %2 THEN %2 "
                                          "ELSE %1 END")
                               .arg(cur, max);
    // SQLite reads every right-hand side from the row as it was, so the new balance repeats the cap.
    return {carry + QStringLiteral(" = ") + capped,
            cur + QStringLiteral(" = ") + capped + QStringLiteral(" + ") + earn,
            balanceColumn(QStringLiteral("Begin%1"), type) + QStringLiteral(" = 0"),
            balanceColumn(QStringLiteral("Use%1"), type) + QStringLiteral(" = 0")};
}

} // namespace

ResetResult resetLeaveHistory(employees::EmployeeDataModule &module, const QStringList &types)
{
    QStringList chosen;
    for (const QString &type : types) {
        if (!isLeaveType(type))
            throw std::invalid_argument("resetLeaveHistory: unknown leave type " + type.toStdString());
        if (!chosen.contains(type))
            chosen.append(type);
    }
    ResetResult result;
    if (chosen.isEmpty())
        return result;
    QStringList assignments;
    for (const QString &type : std::as_const(chosen))
        assignments += resetAssignments(type);
    const QString marks = QStringList(chosen.size(), QStringLiteral("?")).join(QLatin1String(", "));
    QVariantList values;
    for (const QString &type : std::as_const(chosen))
        values.append(type);

    data::Database &database = *module.Database1;
    const data::ControlsDisabler holdTallies(module.tTallies);
    const data::ControlsDisabler holdLeave(module.tLeaveDetails);
    try {
        data::Transaction transaction(database);
        result.leaveRowsDeleted = data::SqlCommand::exec(
            database, QStringLiteral("DELETE FROM \"LeaveDetails\" WHERE \"LeaveType\" IN (%1)").arg(marks),
            values);
        result.balancesReset = data::SqlCommand::exec(database, QStringLiteral("UPDATE \"Tallies\" SET ") +
                                                                    assignments.join(QLatin1String(", ")));
        transaction.commit();
    } catch (...) {
        data::showStoredRows(module.tTallies);
        data::showStoredRows(module.tLeaveDetails);
        throw;
    }
    data::showStoredRows(module.tTallies);
    data::showStoredRows(module.tLeaveDetails);
    return result;
}

} // namespace kodal::leave
