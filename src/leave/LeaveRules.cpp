/*
 * Turns the two eligibility texts of the leave rules into four pay-type flags, tests whether those
 * flags admit any employee, and rebuilds the balance table from the stored rules. One SQL clause,
 * eligibleEmployees, serves both the test and the rebuild, so admitsAnyone judges an unsaved row
 * exactly as the rebuild will judge it once stored. The rebuild deletes every Tallies row and
 * inserts one row per eligible employee inside one transaction.
 */
#include "leave/LeaveRules.h"

#include "employees/data/EmployeeDataModule.h"
#include "leave/LeaveTypes.h"
#include "platform/data/Database.h"
#include "platform/data/SqlCommand.h"

#include <optional>
#include <utility>

namespace kodal::leave {

namespace {

// Hourly, then salaried.
using PayTypes = std::pair<bool, bool>;

// Unknown text gives nullopt; "none" maps to {false, false} only when partTime is set, so a
// full-time "none" is refused like any other unknown item.
std::optional<PayTypes> payTypesOf(const QString &item, bool partTime)
{
    if (item == kHourly)
        return PayTypes{true, false};
    if (item == kSalaried)
        return PayTypes{false, true};
    if (item == kHourlyAndSalaried)
        return PayTypes{true, true};
    if (partTime && item == kNoPayType)
        return PayTypes{false, false};
    return std::nullopt;
}

// With prefix "FT" this reads FTEligibleTypes and writes FTHourly and FTSalaried; for a refused
// text it returns before writing, so both flags keep their old values.
void setFlags(data::Dataset &rules, const QString &prefix, bool partTime)
{
    const auto types = payTypesOf(
        rules.fieldByName(QString(prefix + QStringLiteral("EligibleTypes")))->asString(), partTime);
    if (!types)
        return;
    rules.fieldByName(QString(prefix + QStringLiteral("Hourly")))->setValue(types->first);
    rules.fieldByName(QString(prefix + QStringLiteral("Salaried")))->setValue(types->second);
}

// Order matters: admitsAnyone binds the row's values in this same order to the numbered
// placeholders.
const char *const kFlags[] = {"FTHourly", "FTSalaried", "PTHourly", "PTSalaried"};

// The eligible employees (E) with the rules (L): by default the stored rules, else `rules`, a row with the
// four flags. The flags are compared as the program reads them back.
QString eligibleEmployees(const QString &rules = QStringLiteral("\"LeaveRules\""))
{
    // %1 is filled with FT or PT; AND binds tighter than OR, so e.g. an Hourly employee needs only
    // the matching Hourly flag to be nonzero.
    const QString admits =
        QStringLiteral("(E.\"PayType\" = 'Salaried' AND CAST(L.\"%1Salaried\" AS INTEGER) <> 0 "
                       "OR E.\"PayType\" = 'Hourly' AND CAST(L.\"%1Hourly\" AS INTEGER) <> 0)");
    // The comma join pairs each employee with each row of L; the three-argument arg fills %1, %2
    // and %3 in one pass.
    return QStringLiteral("FROM \"Employee\" E, %3 L "
                          "WHERE (E.\"EmployeeType\" = 'Full Time Regular' AND %1) "
                          "OR (E.\"EmployeeType\" = 'Part Time Regular' AND %2)")
        .arg(admits.arg(QLatin1String("FT")), admits.arg(QLatin1String("PT")), rules);
}

// The rows of the rebuild: the rules' figures (an empty one counting 0) for every eligible employee, the
// carry-over, use and current balance at 0.
QString rebuildStatement()
{
    // Columns and values are built in parallel, so entry i of one always matches entry i of the
    // other: the SSN plus six per type, 25 in all.
    QStringList columns{QStringLiteral("\"SSN\"")};
    QStringList values{QStringLiteral("E.\"SSN\"")};
    for (const QString &type : kLeaveTypes) {
        for (const char *rule : {"Begin%1", "Earn%1", "Max%1"}) {
            columns << balanceColumn(QLatin1String(rule), type);
            // For Vacation this adds the column "BeginVacation" with the value
            // COALESCE(L."BeginVacation", 0).
            values << QStringLiteral("COALESCE(L.%1, 0)").arg(balanceColumn(QLatin1String(rule), type));
        }
        for (const char *zero : {"%1CarryOver", "Use%1", "Cur%1"}) {
            columns << balanceColumn(QLatin1String(zero), type);
            values << QStringLiteral("0");
        }
    }
    // The eligibility clause supplies the FROM and WHERE of the INSERT ... SELECT.
    return QStringLiteral("INSERT INTO \"Tallies\" (%1) SELECT %2 ")
               .arg(columns.join(QLatin1String(", ")), values.join(QLatin1String(", "))) +
           eligibleEmployees();
}

} // namespace

void setEligibilityFlags(data::Dataset &rules)
{
    // Only the part-time call passes true, which lets that box's "none" clear both flags.
    setFlags(rules, QStringLiteral("FT"), false);
    setFlags(rules, QStringLiteral("PT"), true);
}

bool admitsAnyone(data::Database &database, const data::Dataset &rules)
{
    QStringList columns;
    QVariantList flags;
    for (const char *flag : kFlags) {
        // Yields a one-row subquery, for example (SELECT ? AS "FTHourly", ...), so the edited
        // flags are tested without being stored.
        columns.append(QStringLiteral("? AS \"%1\"").arg(QLatin1String(flag)));
        flags.append(rules.fieldByName(QString::fromLatin1(flag))->value());
    }
    const QString given = QStringLiteral("(SELECT ") + columns.join(QLatin1String(", ")) + QLatin1Char(')');
    return data::SqlCommand::scalar(database,
                                    QStringLiteral("SELECT EXISTS (SELECT 1 ") + eligibleEmployees(given) +
                                        QLatin1Char(')'),
                                    flags)
        .toBool();
}

int rebuildLeaveBalances(employees::EmployeeDataModule &module)
{
    data::Database &database = *module.Database1;
    data::Table *tallies = module.tTallies;
    int written = 0;
    {
        const data::ControlsDisabler hold(tallies);
        try {
            data::Transaction transaction(database);
            // Nobody eligible: the balances stay as they were.
            if (!data::SqlCommand::scalar(database, QStringLiteral("SELECT EXISTS (SELECT 1 ") +
                                                        eligibleEmployees() + QLatin1Char(')'))
                     .toBool())
                return 0;
            // Deleting first means each eligible employee ends with exactly one row, and
            // ineligible employees end with none.
            data::SqlCommand::exec(database, QStringLiteral("DELETE FROM \"Tallies\""));
            // The count of inserted rows is what the caller uses to decide whether a recalculation
            // is needed.
            written = data::SqlCommand::exec(database, rebuildStatement());
            transaction.commit();
        } catch (...) {
            // The table is reloaded before rethrowing, so it never shows rows that were rolled
            // back.
            data::showStoredRows(tallies);
            throw;
        }
        // After the early return for nobody eligible, the table is left as it was and is not
        // reloaded.
        if (written > 0 && tallies->isActive())
            data::showStoredRows(tallies);
    }
    return written;
}

} // namespace kodal::leave
