#include "employees/rules/DetailRows.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/rules/EmployeeRules.h"
#include "platform/data/Database.h"
#include "platform/data/Table.h"

#include <array>

namespace kodal::employees {

namespace {

// The principal date of each detail table; a row added today is about today. Names compared exactly.
constexpr std::array kDatesTakingToday{"ReportDate",     "ReferenceDate", "ReviewDate", "WageChangeDate",
                                       "ReceiveDate",    "ChangeDate",    "IssueDate",  "LeaveDate",
                                       "CompletionDate", "Assigned"};

} // namespace

bool takesTodayWhenAdded(const QString &column)
{
    return std::any_of(kDatesTakingToday.cbegin(), kDatesTakingToday.cend(),
                       [&](const char *name) { return column == QLatin1String(name); });
}

void setNewRowDefaults(data::Dataset &row, const QDateTime &now)
{
    using data::FieldType;
    for (const auto &field : row.fields()) {
        switch (field->dataType()) {
        case FieldType::Integer:
        case FieldType::SmallInt:
            field->setValue(0);
            break;
        case FieldType::Float:
        case FieldType::Currency:
            field->setValue(0.0);
            break;
        case FieldType::Boolean:
            field->setValue(field->fieldName() == QLatin1String("Excused"));
            break;
        case FieldType::Time:
            field->setValue(now.time());
            break;
        case FieldType::Date:
            if (takesTodayWhenAdded(field->fieldName()))
                field->setValue(now.date());
            break;
        default:
            // Text, memo and the other dates stay empty; an AutoInc key is the database's to give.
            break;
        }
    }
}

void applyLeaveRow(EmployeeDataModule &module)
{
    data::Table &leave = *module.tLeaveDetails;
    bool posted = false;
    try {
        data::Transaction transaction(*module.Database1);
        // A refused post leaves the row in edit and nothing written.
        leave.post();
        posted = true;
        recalcLeaveTallies(module);
        transaction.commit();
    } catch (...) {
        // Rolled back by now: the row and the balances shown were written inside it, so show the stored ones.
        if (posted) {
            data::showStoredRows(&leave);
            data::showStoredRows(module.tTallies);
        }
        throw;
    }
}

} // namespace kodal::employees
