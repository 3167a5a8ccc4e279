/*
 * Recomputes the Use and Cur figures of every balance row in Tallies from the leave hours in
 * LeaveDetails. leaveHours sums hours per SSN and type in one grouped query. tallyChanges reads
 * each balance row, derives its used hours and current balance per type, and keeps only rows where
 * a figure differs. writeTallies then updates those rows through one prepared statement.
 * recalculateLeaveTallies runs both inside one transaction while the balance table's controls are
 * held back, showing the stored rows again on any error.
 */
#include "leave/LeaveRecalculation.h"

#include "employees/data/EmployeeDataModule.h"
#include "leave/LeaveTypes.h"
#include "platform/data/Database.h"
#include "platform/data/PreparedStatement.h"
#include "platform/data/RowReader.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <vector>

namespace kodal::leave {

namespace {

constexpr int kTypes = int(kLeaveTypes.size());

// The figures of one type as the Tallies columns name them.
QStringList figureColumns(const QString &type)
{
    // The order must match Figure. For Sick the list is BeginSick, SickCarryOver, EarnSick,
    // UseSick, CurSick.
    return {QStringLiteral("Begin") + type, type + QStringLiteral("CarryOver"), QStringLiteral("Earn") + type,
            QStringLiteral("Use") + type, QStringLiteral("Cur") + type};
}
// Indexes one type's five columns; FigureCount is the stride between types.
enum Figure { Begin, CarryOver, Earn, Use, Cur, FigureCount };

QString quotedList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &n : names)
        quoted.append(QLatin1Char('"') + n + QLatin1Char('"'));
    return quoted.join(QLatin1String(", "));
}

// Hours of leave per employee and type, from one grouped query over the four types only.
QHash<QString, std::array<double, kTypes>> leaveHours(data::Database &database)
{
    QHash<QString, std::array<double, kTypes>> hours;
    data::RowReader rows(database,
                         QStringLiteral("SELECT \"SSN\", \"LeaveType\", SUM(\"Amount\") AS Hours "
                                        "FROM \"LeaveDetails\" WHERE \"LeaveType\" IN (?, ?, ?, ?) "
                                        "GROUP BY \"SSN\", \"LeaveType\""),
                         {kLeaveTypes[0], kLeaveTypes[1], kLeaveTypes[2], kLeaveTypes[3]});
    while (rows.next()) {
        // find yields the type's index, or kTypes when the name matches none.
        const int type = int(std::find(kLeaveTypes.begin(), kLeaveTypes.end(), rows.value(1).toString()) -
                             kLeaveTypes.begin());
        if (type == kTypes)
            continue; // matched by a collation that takes case lightly: counted nowhere, as elsewhere
        const QString ssn = rows.value(0).toString();
        auto it = hours.find(ssn);
        if (it == hours.end())
            it = hours.insert(ssn, std::array<double, kTypes>{});
        (*it)[size_t(type)] = rows.value(2).toDouble();
    }
    return hours;
}

struct TallyChange
{
    // With four types this holds eight values and then the SSN, the same order as writeTallies'
    // placeholders.
    QVariantList values; // Use and Cur of each type, then the SSN
};

bool differs(const QVariant &stored, double value)
{
    // A null stored figure always counts as changed; the small tolerance keeps floating rounding
    // from rewriting equal rows.
    return stored.isNull() || qAbs(stored.toDouble() - value) > 1e-9;
}

std::vector<TallyChange> tallyChanges(data::Database &database, const LeaveProgress &progress)
{
    const QHash<QString, std::array<double, kTypes>> hours = leaveHours(database);
    QStringList columns;
    for (const QString &type : kLeaveTypes)
        columns += figureColumns(type);
    int total = 0;
    {
        // Counted first, so progress can give a total before the rows are read.
        data::RowReader count(database, QStringLiteral("SELECT COUNT(*) FROM \"Tallies\""));
        total = count.next() ? count.value(0).toInt() : 0;
    }
    data::RowReader rows(database, QStringLiteral("SELECT \"SSN\", ") + quotedList(columns) +
                                       QStringLiteral(" FROM \"Tallies\""));
    std::vector<TallyChange> changes;
    int done = 0;
    while (rows.next()) {
        if (progress)
            progress(++done, total);
        const QString ssn = rows.value(0).toString();
        const auto found = hours.constFind(ssn);
        TallyChange change;
        bool changed = false;
        for (int t = 0; t < kTypes; ++t) {
            // Column 0 is the SSN. For example, the third type's Cur is column 1 + 2·5 + 4 = 15.
            auto figure = [&](Figure f) { return rows.value(1 + t * FigureCount + f); };
            const double used = found == hours.cend() ? 0.0 : (*found)[size_t(t)];
            // Empty figures read as 0. For example, Begin 40, CarryOver 8, Earn 16 and 24 hours
            // used give Cur 40.
            const double current =
                figure(Begin).toDouble() + figure(CarryOver).toDouble() + figure(Earn).toDouble() - used;
            changed = changed || differs(figure(Use), used) || differs(figure(Cur), current);
            // Values are appended for every type even after a change is found, so each update
            // binds all nine placeholders.
            change.values << used << current;
        }
        if (!changed)
            continue;
        change.values << ssn;
        changes.push_back(std::move(change));
    }
    return changes;
}

int writeTallies(data::Database &database, const std::vector<TallyChange> &changes)
{
    if (changes.empty())
        return 0;
    QStringList assignments;
    for (const QString &type : kLeaveTypes) {
        assignments << QStringLiteral("\"Use%1\" = ?").arg(type) << QStringLiteral("\"Cur%1\" = ?").arg(type);
    }
    data::PreparedStatement update(database, QStringLiteral("UPDATE \"Tallies\" SET ") +
                                                 assignments.join(QLatin1String(", ")) +
                                                 QStringLiteral(" WHERE \"SSN\" = ?"));
    for (const TallyChange &change : changes) {
        for (int i = 0; i < change.values.size(); ++i)
            update.bind(i, change.values.at(i));
        update.exec();
    }
    return int(changes.size());
}

} // namespace

int recalculateLeaveTallies(employees::EmployeeDataModule &module, const LeaveProgress &progress)
{
    data::Table *tallies = module.tTallies;
    int written = 0;
    {
        // The grids on the balances are not repainted per row; the guard lets them go however the job ends.
        const data::ControlsDisabler hold(tallies);
        try {
            data::Transaction transaction(*module.Database1);
            // Reading and writing share the transaction, so the sums and the updates see the same
            // data.
            written = writeTallies(*module.Database1, tallyChanges(*module.Database1, progress));
            transaction.commit();
        } catch (...) {
            data::showStoredRows(tallies);
            throw;
        }
        // Refreshed only when something was written, while the controls are still held back.
        if (tallies->isActive() && written > 0)
            tallies->refresh();
    }
    return written;
}

} // namespace kodal::leave
