/*
 * Implements the program's hooks for an import into Employee. Fields in a fixed list are hidden
 * from mapping. An SSN left empty while a row's fields are assigned makes beforePost ask whether
 * to skip that row or stop the import. Each posted row marks the data changed, and any posted row
 * that got the main location makes beforeCommit add that location once.
 */
#include "datatools/import/EmployeeImportHooks.h"

#include "platform/ui/Messages.h"

namespace kodal::datatools {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

namespace {

// Derived by the calculated-fields pass or kept by the status, leave and review windows.
const char *const kHiddenFields[] = {
    "BirthMonth",    "CityStateZip",      "ConfirmationDate", "CurrentStatus",
    "FirstLastName", "HireMonth",         "LastFirstName",    "LastPayReview",
    "LastReview",    "LeaveActualReturn", "LeaveDate",        "LeaveExpectedReturn",
    "LeaveType",     "Location",          "NextPayReview",    "NextReview",
    "PayType",       "ReverifyI9",        "SeniorityDate",    "StartLeaveDate",
    "StatusMemo",    "TermDate",          "TermReason",       "TermType",
    "UserFld1",      "UserFld2",          "UserFld3",         "UserFld4",
    "UserFld5",      "UserFld6",          "UserFld7",         "UserFld8",
    "VerifiedI9",    "VisaExp",           "VisaType"};

} // namespace

bool EmployeeImportHooks::hideField(const QString &table, const QString &field)
{
    Q_UNUSED(table);
    // The table is ignored, so these names are hidden whatever the table, and the comparison is
    // case-sensitive.
    for (const char *name : kHiddenFields) {
        if (field == QLatin1String(name))
            return true;
    }
    return false;
}

void EmployeeImportHooks::beforeFieldAssign(const QString &field, data::FieldType type, int size,
                                            QString &value)
{
    Q_UNUSED(type);
    Q_UNUSED(size);
    // An SSN of only whitespace counts as empty; the flag waits for beforePost.
    if (field == QLatin1String("SSN") && value.trimmed().isEmpty())
        m_ssnMissing = true;
}

void EmployeeImportHooks::beforePost(bool &cancelRow, bool &cancelImport)
{
    if (!m_ssnMissing)
        return;
    // Cleared before asking, so the next row starts without it whatever the answer.
    m_ssnMissing = false;
    const MessageButton answer = Messages::show(
        QStringLiteral("\r\nRecord contains no data in the \"SSN\" field and will be skipped.\r\n"
                       "Continue with import?"),
        MessageType::Error, MessageButton::Yes | MessageButton::No, m_parent, true);
    // Yes skips just this row; any other answer cancels the whole import.
    if (answer == MessageButton::Yes)
        cancelRow = true;
    else
        cancelImport = true;
}

void EmployeeImportHooks::afterPost(bool &cancelImport)
{
    Q_UNUSED(cancelImport);
    m_dataChanged = true;
    // Only a row written needs the location's row.
    m_gaveMainLocation = m_gaveMainLocation || m_rowGetsMainLocation;
}

QStringList EmployeeImportHooks::filledFields(const QString &table, const QStringList &mapped)
{
    // Each call starts with no location owed.
    m_gaveMainLocation = false;
    if (table.compare(QLatin1String("Employee"), Qt::CaseInsensitive) != 0) {
        // Any other table gets no added fields, and fillFields fills nothing while the filler is
        // empty.
        m_calculated.reset();
        return {};
    }
    m_calculated.emplace(mapped);
    return m_calculated->addedFields();
}

// Each row is written once, whole: the pass that follows the import then finds nothing to write.
void EmployeeImportHooks::fillFields(QVariantList &values, QVariantList &filled)
{
    // afterPost uses this only once the row is posted, so a skipped row owes no location.
    m_rowGetsMainLocation = m_calculated && m_calculated->fill(values, filled);
}

void EmployeeImportHooks::beforeCommit(data::Database &database)
{
    if (m_gaveMainLocation)
        employees::addMainLocation(database);
    // Cleared so that a later commit adds the location only if a new row needs it.
    m_gaveMainLocation = false;
}

import::ImportTarget EmployeeImportHooks::target()
{
    return import::ImportTarget{QStringLiteral("Employee"),
                                {QStringLiteral("SSN")},
                                {QStringLiteral("SSN"), QStringLiteral("EmployeeID")}};
}

} // namespace kodal::datatools
