/*
 * Writes an employee's detail rows to five tables, each through its own BulkInserter that lives as
 * long as the writer, so each statement is prepared only once. write() calls one method per table.
 * Each method draws how many rows to write, with smaller counts when the context is large, then
 * sets the columns and inserts. The pick lists are looked up once in the constructor and kept by
 * reference. Property is grouped by location once, so each employee draws only from the items at
 * their own location. Dates are kept between the employee's hire date and last day.
 */
#include "DetailWriter.h"

#include "SampleCompany.h"
#include "SampleEmployee.h"
#include "SamplePickLists.h"
#include "SampleRandom.h"

#include <algorithm>

namespace kodal::samples {

namespace {

// years is added to the issue date to give the RenewalDate.
struct LicenseKind
{
    QString description;
    QString prefix;
    int years; // valid for
};

// Built once, on the first call, as a function-local static.
const QList<LicenseKind> &licenseKinds()
{
    static const QList<LicenseKind> kinds = {
        {QStringLiteral("Commercial Driver License"), QStringLiteral("CDL-"), 4},
        {QStringLiteral("Forklift Certification"), QStringLiteral("FL-"), 3},
        {QStringLiteral("Certified Public Accountant"), QStringLiteral("CPA-"), 2},
        {QStringLiteral("Notary Public"), QStringLiteral("NP-"), 4},
        {QStringLiteral("Electrician License"), QStringLiteral("EL-"), 3},
        {QStringLiteral("First Aid Certificate"), QStringLiteral("FA-"), 2},
    };
    return kinds;
}

} // namespace

DetailWriter::DetailWriter(const QSqlDatabase &db, const SampleContext &context)
    : m_context(context), m_random(context.random), m_contacts(db, u"Contacts"),
      m_education(db, u"Education"), m_licenses(db, u"Licenses"), m_training(db, u"TrainingDetails"),
      m_property(db, u"PropertyDetails"), m_relationships(context.lists.values("Contacts_Relationship")),
      m_courses(context.lists.values("Education_Course_Name")),
      m_proficiencies(context.lists.values("Training_Proficiency"))
{
    // One list per location, in location order. The pointers point into context.company.property,
    // which must not change while this writer is in use.
    m_propertyByLocation.resize(context.company.locations.size());
    for (const auto &item : context.company.property)
        m_propertyByLocation[item.location].append(&item);
}

qint64 DetailWriter::rowCount() const
{
    return m_contacts.rowCount() + m_education.rowCount() + m_licenses.rowCount() + m_training.rowCount() +
           m_property.rowCount();
}

void DetailWriter::write(const SampleEmployee &employee)
{
    writeContacts(employee);
    writeEducation(employee);
    writeLicenses(employee);
    writeTraining(employee);
    writeProperty(employee);
}

void DetailWriter::writeContacts(const SampleEmployee &employee)
{
    // Large runs write exactly one contact per employee; otherwise one or two.
    const int count = m_context.large ? 1 : m_random.between(1, 2);
    // Starting point in the relationship list. The list must not be empty, since the modulo below
    // divides by its size.
    const int first = m_random.between(0, int(m_relationships.size()) - 1);
    for (int i = 0; i < count; ++i) {
        // Different relationships, so one employee never lists the same contact twice.
        const QString &relationship = m_relationships[(first + i) % m_relationships.size()];
        // A relative takes the employee's surname. Every relationship other than Friend and
        // Neighbor counts as family.
        const bool family =
            relationship != QLatin1String("Friend") && relationship != QLatin1String("Neighbor");
        const bool female = m_random.chance(50);
        const QString &given = m_random.pick(female ? SampleWords::femaleNames() : SampleWords::maleNames());
        const QString &surname = family ? employee.name.last : m_random.pick(SampleWords::lastNames());
        m_contacts.text("SSN", employee.ssn)
            .text("ContactName", given + QLatin1Char(' ') + surname)
            .text("Relationship", relationship)
            .text("HomePhone", m_random.phone(employee.town->areaCode))
            .text("MobilePhone", m_random.chance(70) ? m_random.phone(employee.town->areaCode) : QString())
            .text("BusinessPhone", m_random.chance(30) ? m_random.phone(employee.town->areaCode) : QString())
            .insert();
    }
}

void DetailWriter::writeEducation(const SampleEmployee &employee)
{
    static const QStringList colleges = {
        QStringLiteral("Fairview Community College"),   QStringLiteral("Millbrook State University"),
        QStringLiteral("Riverton Technical Institute"), QStringLiteral("Lakeside College"),
        QStringLiteral("Ashford University"),           QStringLiteral("Westbury College of Business")};
    static const QStringList degrees = {
        QStringLiteral("Certificate"),       QStringLiteral("Associate Degree"),
        QStringLiteral("Bachelor of Arts"),  QStringLiteral("Bachelor of Science"),
        QStringLiteral("Master of Science"), QStringLiteral("MBA")};
    const int count = m_context.large ? (m_random.chance(50) ? 1 : 0) : m_random.between(0, 2);
    // Each degree row moves rank up by 1 to 3 and caps it at the last degree. From -1, steps of 2
    // and then 3 give Associate Degree and then Master of Science.
    int rank = -1; // degrees of rising rank: no two rows of an employee are alike
    for (int i = 0; i < count; ++i) {
        // Only the first row can be a high school diploma. When it is, rank stays at -1, so the
        // next row still starts from the lowest degrees.
        const bool school = i == 0 && m_random.chance(40);
        if (!school)
            rank = std::min(int(degrees.size()) - 1, rank + m_random.between(1, 3));
        // Each graduation falls 18 years after birth, plus 3 more years for each earlier row, plus
        // 130 to 160 days, so later rows graduate later.
        m_education.text("SSN", employee.ssn)
            .text("DegreeType", school ? QStringLiteral("High School Diploma") : degrees[rank])
            .text("CourseName", school ? QStringLiteral("General Studies") : m_random.pick(m_courses))
            .text("InstitutionName",
                  school ? QStringLiteral("Cedar Grove High School") : m_random.pick(colleges))
            .date("GraduationDate", employee.birth.addYears(18 + 3 * i).addDays(m_random.between(130, 160)))
            .insert();
    }
}

void DetailWriter::writeLicenses(const SampleEmployee &employee)
{
    // At most one license per employee, with a lower chance in large runs. The issue day comes
    // from distinctDays over the span of employment.
    const int count = m_random.chance(m_context.large ? 20 : 35) ? 1 : 0;
    for (const QDate &day : m_random.distinctDays(count, employee.hired, employee.lastDay)) {
        const LicenseKind &kind = m_random.pick(licenseKinds());
        m_licenses.text("SSN", employee.ssn)
            .date("IssueDate", day)
            .date("RenewalDate", day.addYears(kind.years))
            .text("LicenseID", kind.prefix + m_random.digits(7))
            .text("LicenseDescription", kind.description)
            .insert();
    }
}

void DetailWriter::writeTraining(const SampleEmployee &employee)
{
    const auto &trainings = m_context.company.trainings;
    const int count = m_context.large ? m_random.between(0, 1) : m_random.between(0, 3);
    // Writes one row for each day that distinctDays returns between the hire date and the last
    // day.
    for (const QDate &day : m_random.distinctDays(count, employee.hired, employee.lastDay)) {
        const SampleTraining &training = m_random.pick(trainings);
        // A month is counted as 30.5 days and the result is truncated, so 12 months give 366 days
        // and 1 month gives 30. Training that is not renewable gets an invalid date, which is
        // stored as NULL.
        const QDate renewal =
            training.renewMonths > 0 ? day.addDays(qint64(training.renewMonths * 30.5)) : QDate();
        m_training.text("SSN", employee.ssn)
            .date("CompletionDate", day)
            .text("GroupName", training.group)
            .text("TrainingName", training.name)
            .real("NumHours", training.hours)
            .text("Proficiency", m_random.pick(m_proficiencies))
            .money("EmployerPay", training.employerPay)
            .money("EmployeePay", training.employeePay)
            .date("RenewalDate", renewal)
            .insert();
    }
}

void DetailWriter::writeProperty(const SampleEmployee &employee)
{
    const auto &company = m_context.company;
    const int count = m_context.large ? (m_random.chance(40) ? 1 : 0) : m_random.between(0, 2);
    if (count == 0)
        return;
    // Items kept at the employee's location, each handed out once.
    const auto &items = m_propertyByLocation[employee.location];
    // An employee at a location with no items gets no property rows.
    if (items.isEmpty())
        return;
    const int first = m_random.between(0, int(items.size()) - 1);
    // Takes consecutive items from a random start and wraps around the list. The bound on i stops
    // count from going past the list, so an employee never gets the same item twice.
    for (int i = 0; i < count && i < items.size(); ++i) {
        const SampleProperty &item = *items[(first + i) % items.size()];
        // Uniforms are handed out three at a time.
        const int quantity = item.description == QLatin1String("Uniform") ? 3 : 1;
        // Property is assigned within 30 days of hiring, but never after a terminated employee's
        // last day.
        const QDate assigned =
            m_random.dayBetween(employee.hired, std::min(employee.hired.addDays(30), employee.lastDay));
        m_property.text("SSN", employee.ssn)
            .text("FullName", item.fullName)
            .text("PropertyID", item.id)
            .text("PropertyDescription", item.description)
            .text("Location", company.locations[item.location].name)
            .date("Assigned", assigned)
            .integer("Qty", quantity)
            .date("Returned", employee.terminated);
        // The Returned date is invalid for staff still employed and is stored as NULL. QtyRet is
        // set only when there is a return; otherwise it stays NULL, because the inserter stores
        // columns that were not set as NULL.
        if (employee.terminated.isValid())
            m_property.integer("QtyRet", quantity);
        m_property.insert();
    }
}

} // namespace kodal::samples
