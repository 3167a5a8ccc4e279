/*
 * Builds every pick list of the samples database in memory and writes it out as Lookups rows. The
 * constructor loads the fixed table first, then adds the towns, departments, the president and the
 * jobs from SampleWords. Every item goes through add(), which drops an item its list already
 * holds. Callers read lists back with values() and pass a BulkInserter to write() to store them.
 */
#include "SamplePickLists.h"

#include "BulkInserter.h"
#include "SampleWords.h"

namespace kodal::samples {

namespace {

// One list of the fixed table: its Lookups ItemLink name and all its items in one Latin-1 text,
// split at each '|' by split(), so an item can never contain a bar.
struct FixedList
{
    const char *name;
    const char *items; // separated by '|'
};

// The lists whose items do not come from the organisation chart or the towns.
constexpr FixedList fixedLists[] = {
    {"Country", "United States|Canada|Mexico|United Kingdom|Ireland|Germany|India|Philippines|China|Brazil"},
    {"States", "AL|AK|AZ|AR|CA|CO|CT|DE|DC|FL|GA|HI|ID|IL|IN|IA|KS|KY|LA|ME|MD|MA|MI|MN|MS|MO|MT|NE|NV|NH|NJ|"
               "NM|NY|NC|ND|OH|OK|OR|PA|RI|SC|SD|TN|TX|UT|VT|VA|WA|WV|WI|WY"},
    {"Ethnic_Origin",
     "White|Black or African American|Hispanic or Latino|Asian|American Indian/Alaska Native|"
     "Pacific Islander|Two or More Races"},
    {"Term_Reason", "Resigned|Retired|Relocated|Laid Off|Dismissed|Better Opportunity|Returned to School|"
                    "End of Contract"},
    {"Visa_Type", "H-1B|L-1|TN|E-2|F-1 OPT|Permanent Resident"},
    {"Wages_Pay_Period", "Weekly|Bi-Weekly|Semi-Monthly|Monthly"},
    {"Wages_Adjustment_Reason",
     "Hired|Annual Increase|Merit Increase|Promotion|Cost of Living|Market Adjustment|"
     "Transfer"},
    {"Wages_Pay_Type", "Hourly|Salaried|Commission"},
    {"Wages_Pay_Incentive", "None|Bonus|Commission|Profit Sharing|Stock Options"},
    {"Reviews_Review_Type", "90 Day|Annual|Promotion|Special"},
    {"Reporting_Report_Type", "Commendation|Incident|Disciplinary|Safety|Attendance"},
    {"Reporting_Reference", "Customer Letter|Supervisor Report|Safety Log|Time Records|Peer Feedback"},
    {"Reporting_Description", "Outstanding Service|Perfect Attendance|Late Arrival|Equipment Damage|"
                              "Safety Violation|Policy Violation|Minor Injury"},
    {"Reporting_Action_Taken", "Letter of Appreciation|No Action Required|Verbal Warning|Written Warning|"
                               "Retraining|Suspension"},
    {"Contacts_Relationship", "Spouse|Parent|Child|Sibling|Partner|Friend|Neighbor|Other Relative"},
    {"Education_Degree_Type", "High School Diploma|GED|Certificate|Associate Degree|Bachelor of Arts|"
                              "Bachelor of Science|Master of Science|MBA"},
    {"Education_Course_Name", "General Studies|Accounting|Business Administration|Computer Science|Marketing|"
                              "Mechanical Engineering|Human Resource Management|Industrial Technology|"
                              "Graphic Design|Logistics"},
    {"Education_Institution_Name", "Fairview Community College|Millbrook State University|"
                                   "Riverton Technical Institute|Lakeside College|Cedar Grove High School|"
                                   "Ashford University|Westbury College of Business"},
    {"Licenses_Description", "Commercial Driver License|Forklift Certification|Certified Public Accountant|"
                             "Notary Public|Electrician License|First Aid Certificate"},
    {"Training_Proficiency", "Beginner|Intermediate|Advanced|Expert"},
    {"Leave_Description",
     "Vacation|Holiday Travel|Illness|Doctor Appointment|Personal Business|Family Matter|"
     "Jury Duty|Bereavement"},
    {"DBIncLookupCombo1",
     "Annual Bonus|Spot Award|Referral Bonus|Safety Award|Sales Commission|Holiday Bonus"},
    {"Applicants_Active_Status", "Current Employer|Former Employer"},
    {"Applicants_Business_Type", "Manufacturing|Retail|Distribution|Financial Services|Health Care|Software|"
                                 "Government|Education"},
    {"Applicants_Interview_Grade", "Excellent|Good|Fair|Poor"},
    {"Applicants_Military_Status", "None|Veteran|Active Duty|Reserve|National Guard"},
    {"Applicants_References_Position", "Supervisor|Manager|Co-Worker|Instructor|Client"},
    {"Applicants_Referral_Source", "Newspaper Ad|Employee Referral|Job Fair|Company Web Site|Staffing Agency|"
                                   "Walk-In|College Placement"},
    {"Applicants_Supervisor_Title", "Supervisor|Manager|Director|Foreman|Owner|Team Lead"},
    {"Applicants_Primary_Position", "Machine Operator|Assembler|Sales Representative|Staff Accountant|"
                                    "Shipping Clerk|Programmer Analyst|Administrative Assistant"},
    {"Applicants_Secondary_Position",
     "Quality Technician|Warehouse Associate|Customer Service Representative|"
     "Payroll Clerk|Forklift Operator|Help Desk Technician|Receptionist"},
};

// Empty parts are kept, so a doubled or trailing bar would add an empty item; the table has none.
QStringList split(const char *items)
{
    return QString::fromLatin1(items).split(QLatin1Char('|'));
}

} // namespace

SamplePickLists::SamplePickLists()
{
    // The fixed lists go first so their items keep the table's order; items added below land after
    // them.
    for (const auto &list : fixedLists)
        addAll(list.name, split(list.items));
    // Every town feeds four lists. Each town's state (IN, OH, IL, KY, MI) is already in the fixed
    // States list, so add() skips it. EmployerAddr2 gets the joined form, such as "Fairview, IN
    // 46142".
    for (const auto &town : SampleWords::towns()) {
        add("City", town.city);
        add("States", town.state);
        add("Postal_Code", town.postalCode);
        add("EmployerAddr2", town.cityStateZip);
    }
    for (const auto &department : SampleWords::departments()) {
        add("Department", department.name);
        add("Supervisor", department.supervisor);
    }
    // Added after the loop, so the Supervisor list ends with the head of the company, after the
    // department supervisors.
    add("Supervisor", SampleWords::president());
    // Many jobs share an EEO class, so the 31 jobs leave 8 EEO_Class items, in the order each
    // class first appears.
    for (const auto &job : SampleWords::jobs()) {
        add("Job_Title", job.title);
        add("EEO_Class", job.eeoClass);
    }
}

const QStringList &SamplePickLists::values(const char *list) const
{
    // at() rather than operator[]: a misspelt list name throws instead of quietly creating an
    // empty list.
    return m_lists.at(QString::fromLatin1(list));
}

void SamplePickLists::add(const char *list, const QString &item)
{
    // operator[] creates the list on its first item; this is how lists missing from the fixed
    // table, such as City or Job_Title, come to exist.
    QStringList &items = m_lists[QString::fromLatin1(list)];
    // The linear contains() keeps each list free of duplicates; lists are short, so the cost stays
    // low.
    if (!items.contains(item))
        items.append(item);
}

void SamplePickLists::addAll(const char *list, const QStringList &items)
{
    for (const auto &item : items)
        add(list, item);
}

void SamplePickLists::write(BulkInserter &lookups) const
{
    // std::map walks the lists in ascending order of their names by QString comparison, while each
    // list's items keep the order they were added.
    for (const auto &[list, items] : m_lists) {
        for (const auto &item : items)
            lookups.text("ItemLink", list).text("ItemName", item).insert();
    }
}

} // namespace kodal::samples
