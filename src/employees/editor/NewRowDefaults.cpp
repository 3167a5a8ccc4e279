/*
 * Fills a freshly appended detail row with starting values. It walks every field and picks a value
 * by the field's data type, and isPrincipalDate decides which date fields get the date of `now`.
 */
#include "employees/editor/NewRowDefaults.h"

#include "platform/data/Dataset.h"

#include <algorithm>
#include <array>

namespace kodal::employees {

namespace {

// Exact, case-sensitive match against the fixed list: "IssueDate" matches, while "issuedate" and
// "RenewalDate" do not.
bool isPrincipalDate(const QString &name)
{
    static const std::array kNames{QStringLiteral("ReportDate"),     QStringLiteral("ReferenceDate"),
                                   QStringLiteral("ReviewDate"),     QStringLiteral("WageChangeDate"),
                                   QStringLiteral("ReceiveDate"),    QStringLiteral("ChangeDate"),
                                   QStringLiteral("IssueDate"),      QStringLiteral("LeaveDate"),
                                   QStringLiteral("CompletionDate"), QStringLiteral("Assigned")};
    return std::find(kNames.cbegin(), kNames.cend(), name) != kNames.cend();
}

} // namespace

void setNewRowDefaults(data::Dataset &dataset, const QDateTime &now)
{
    using data::FieldType;
    for (const auto &field : dataset.fields()) {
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
            // Only a Boolean named exactly Excused starts True; every other Boolean starts False.
            field->setValue(field->fieldName() == QLatin1String("Excused"));
            break;
        case FieldType::Time:
            field->setValue(now.time());
            break;
        // A date field outside the list keeps the value the row came with.
        case FieldType::Date:
            if (isPrincipalDate(field->fieldName()))
                field->setValue(now.date());
            break;
        default:
            // Text, memo, other dates and autoincrement keys (the database numbers the row).
            break;
        }
    }
}

} // namespace kodal::employees
