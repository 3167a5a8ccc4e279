#include "leave/LeaveReset.h"

#include "employees/data/EmployeeDataModule.h"
#include "leave/LeaveTypes.h"
#include "platform/data/Database.h"
#include "platform/data/SqlCommand.h"

#include <algorithm>
#include <stdexcept>

namespace kodal::leave {

namespace {

// Balance rows per step: the bar moves between blocks.
constexpr int kBlock = 20000;

// A block of employees by SSN: from `from` up to, not including, `to`; without `from` from the first one,
// without `to` to the last one. The blocks of a reset cover every SSN, also those of leave rows whose
// employee has no balance row.
struct Block
{
    QVariant from;
    QVariant to;
    QString where() const
    {
        QStringList terms;
        if (!from.isNull())
            terms.append(QStringLiteral("\"SSN\" >= ?"));
        if (!to.isNull())
            terms.append(QStringLiteral("\"SSN\" < ?"));
        return terms.isEmpty() ? QStringLiteral("1") : terms.join(QLatin1String(" AND "));
    }
    QVariantList bounds() const
    {
        QVariantList values;
        for (const QVariant &v : {from, to}) {
            if (!v.isNull())
                values.append(v);
        }
        return values;
    }
};

// The block of balance rows that starts at `from` (null: at the first): the next kBlock in the key's order.
Block blockFrom(data::Database &database, const QVariant &from)
{
    QVariantList values;
    if (!from.isNull())
        values.append(from);
    values.append(kBlock);
    return {from,
            data::SqlCommand::scalar(database,
                                     QStringLiteral("SELECT \"SSN\" FROM \"Tallies\" ") +
                                         (from.isNull() ? QString() : QStringLiteral("WHERE \"SSN\" >= ? ")) +
                                         QStringLiteral("ORDER BY \"SSN\" LIMIT 1 OFFSET ?"),
                                     values)};
}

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

ResetResult resetLeaveHistory(employees::EmployeeDataModule &module, const QStringList &types,
                              const LeaveProgress &progress)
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
        const int balances =
            data::SqlCommand::scalar(database, QStringLiteral("SELECT COUNT(*) FROM \"Tallies\"")).toInt();
        // Block by block, so that the progress moves; the database is changed only when all of it is.
        Block block = blockFrom(database, {});
        for (int done = 0;;) {
            result.leaveRowsDeleted += data::SqlCommand::exec(
                database,
                QStringLiteral("DELETE FROM \"LeaveDetails\" WHERE \"LeaveType\" IN (%1) AND ").arg(marks) +
                    block.where(),
                values + block.bounds());
            result.balancesReset += data::SqlCommand::exec(database,
                                                           QStringLiteral("UPDATE \"Tallies\" SET ") +
                                                               assignments.join(QLatin1String(", ")) +
                                                               QStringLiteral(" WHERE ") + block.where(),
                                                           block.bounds());
            done = block.to.isNull() ? balances : std::min(done + kBlock, balances);
            if (progress && balances > 0)
                progress(done, balances);
            if (block.to.isNull())
                break;
            block = blockFrom(database, block.to);
        }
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
