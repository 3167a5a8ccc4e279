/*
 * Builds the fixed list of pick-list names that list maintenance offers, one name per list a
 * lookup box reads, and returns it sorted by a comparison that ignores case.
 */
#include "company/PickListNames.h"

#include <algorithm>

namespace kodal::company {

QStringList pickListNames()
{
    // A box's list is named after the box (see forms::lookupListName), so some carry the box's own name:
    // DBIncLookupCombo1 holds the incentive descriptions, EmployerAddr2 the city, state and postal code of an
    // applicant's former employer.
    QStringList names{
        QStringLiteral("Applicants_Active_Status"),
        QStringLiteral("Applicants_Business_Type"),
        QStringLiteral("Applicants_Interview_Grade"),
        QStringLiteral("Applicants_Military_Status"),
        QStringLiteral("Applicants_Primary_Position"),
        QStringLiteral("Applicants_References_Position"),
        QStringLiteral("Applicants_Referral_Source"),
        QStringLiteral("Applicants_Secondary_Position"),
        QStringLiteral("Applicants_Supervisor_Title"),
        QStringLiteral("Benefits_Plan_Description"),
        QStringLiteral("Benefits_Plan_Name"),
        QStringLiteral("Benefits_Plan_Provider"),
        QStringLiteral("Benefits_Plan_Type"),
        QStringLiteral("City"),
        QStringLiteral("Contacts_Relationship"),
        QStringLiteral("Country"),
        QStringLiteral("DBIncLookupCombo1"),
        QStringLiteral("Department"),
        QStringLiteral("Education_Course_Name"),
        QStringLiteral("Education_Degree_Type"),
        QStringLiteral("Education_Institution_Name"),
        QStringLiteral("EEO_Class"),
        QStringLiteral("EmployerAddr2"),
        QStringLiteral("Ethnic_Origin"),
        QStringLiteral("Job_Title"),
        QStringLiteral("Leave_Description"),
        QStringLiteral("Licenses_Description"),
        QStringLiteral("Postal_Code"),
        QStringLiteral("Property_Description"),
        QStringLiteral("Reporting_Action_Taken"),
        QStringLiteral("Reporting_Description"),
        QStringLiteral("Reporting_Reference"),
        QStringLiteral("Reporting_Report_Type"),
        QStringLiteral("Reviews_Review_Type"),
        QStringLiteral("States"),
        QStringLiteral("Supervisor"),
        QStringLiteral("Term_Reason"),
        QStringLiteral("Training_Group_Name"),
        QStringLiteral("Training_Name"),
        QStringLiteral("Training_Proficiency"),
        QStringLiteral("Visa_Type"),
        QStringLiteral("Wages_Adjustment_Reason"),
        QStringLiteral("Wages_Pay_Incentive"),
        QStringLiteral("Wages_Pay_Period"),
        QStringLiteral("Wages_Pay_Type"),
    };
    // Sorting here keeps the result ordered however the literal list is edited. Without regard to
    // case "Education_Institution_Name" comes before "EEO_Class", because at the second letter 'd'
    // is below 'e'; a case-sensitive order would put "EEO_Class" first, since capitals sort below
    // lower case. Likewise "DBIncLookupCombo1" lands before "Department" ('b' below 'e'). No two
    // names here are equal ignoring case, so the unstable sort still gives one fixed order.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Returned by value; each call builds and sorts the list afresh.
    return names;
}

} // namespace kodal::company
