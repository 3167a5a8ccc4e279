/*
 * Generates sample job applicants and writes each one through a BulkInserter per applicant table,
 * all opened on the given database in the constructor. write walks the applicants in order and
 * takes each one's SSN from the shared sequence at firstIndex plus the applicant's position. It
 * draws a sex, an application date and two positions, then calls the per-table writers with that
 * SSN so every child row carries the person row's number. The two positions are kept in members
 * between calls because both the person row and the job-interest row read them. Every value comes
 * from the one SampleRandom held by the context.
 */
#include "ApplicantWriter.h"

#include "SamplePerson.h"
#include "SamplePickLists.h"
#include "SampleRandom.h"
#include "SampleWords.h"

#include <QSqlDatabase>

namespace kodal::samples {

namespace {

// Builds a name from the female or male first-name list and the last-name list; when chance(60)
// succeeds it adds a one-letter middle initial, 'A' offset by a draw of 0 to 25, otherwise Init
// stays empty and is stored as NULL.
SamplePerson randomPerson(SampleRandom &random, bool female)
{
    SamplePerson person;
    person.first = random.pick(female ? SampleWords::femaleNames() : SampleWords::maleNames());
    person.last = random.pick(SampleWords::lastNames());
    if (random.chance(60))
        person.init = QString(QLatin1Char(char('A' + random.between(0, 25))));
    return person;
}

// House number from 10 to 9899, a space, then a street from the word list, e.g. "457 <street>".
QString streetAddress(SampleRandom &random)
{
    return QString::number(random.between(10, 9899)) + QLatin1Char(' ') + random.pick(SampleWords::streets());
}

} // namespace

// The context, its generator and the SSN sequence are held by reference and must outlive the
// writer; each BulkInserter throws DatabaseError here if the schema lacks its table.
ApplicantWriter::ApplicantWriter(const QSqlDatabase &db, const SampleContext &context,
                                 const SsnSequence &ssns, int firstIndex)
    : m_context(context), m_random(context.random), m_ssns(ssns), m_firstIndex(firstIndex),
      m_people(db, u"ApplicantsPerInfo"), m_interest(db, u"ApplicantsJobInterest"),
      m_experience(db, u"ApplicantsExperience"), m_education(db, u"ApplicantsEducation"),
      m_references(db, u"ApplicantsReferences"), m_notes(db, u"ApplicantsNotes"),
      m_training(db, u"ApplicantsTraining")
{
}

void ApplicantWriter::write(int count)
{
    const auto &lists = m_context.lists;
    for (int index = 0; index < count; ++index) {
        // The sequence must hold at least firstIndex + count numbers.
        const QString ssn = m_ssns.at(m_firstIndex + index);
        const bool female = m_random.chance(50);
        // Applications fall 3 to 120 days before today, which leaves room for the interviews
        // written later.
        const QDate applied = m_context.today.addDays(-m_random.between(3, 120));
        // Set before writePerson and writeJobInterest, which both read these members.
        m_position1 = m_random.pick(lists.values("Applicants_Primary_Position"));
        m_position2 = m_random.pick(lists.values("Applicants_Secondary_Position"));
        writePerson(ssn, randomPerson(m_random, female), female, applied, index);
        writeJobInterest(ssn);
        writeExperience(ssn, applied);
        writeEducation(ssn, applied);
        writeReferences(ssn);
        writeInterviews(ssn, applied);
        // The first applicant always gets a training row, so the table is not left empty when
        // count is positive.
        if (index == 0 || m_random.chance(60))
            writeTraining(ssn, applied);
    }
}

// The first applicant (index 0) is always Active; the others take Active, Pending or Inactive with
// weights 60, 25 and 15.
void ApplicantWriter::writePerson(const QString &ssn, const SamplePerson &name, bool female, QDate applied,
                                  int index)
{
    static const QStringList statuses = {QStringLiteral("Active"), QStringLiteral("Pending"),
                                         QStringLiteral("Inactive")};
    const auto &lists = m_context.lists;
    const SampleTown &town = m_random.pick(SampleWords::towns());
    m_people.text("SSN", ssn)
        .date("ApplyDate", applied)
        .text("HireStatus", index == 0 ? statuses[0] : statuses[m_random.weighted({60, 25, 15})])
        .text("LastName", name.last)
        .text("FirstName", name.first)
        .text("Init", name.init)
        .text("FirstLastName", name.firstLast())
        .text("LastFirstName", name.lastFirst())
        .date("DOB", m_context.today.addYears(-m_random.between(19, 58)).addDays(-m_random.between(0, 364)))
        .text("Gender", female ? QStringLiteral("Female") : QStringLiteral("Male"))
        .text("Citizenship", lists.values("Country").first())
        .text("EthnicOrigin", m_random.pick(lists.values("Ethnic_Origin")))
        .text("MilitaryStatus", m_random.chance(80) ? QStringLiteral("None") : QStringLiteral("Veteran"))
        .flag("Disabled", false)
        .flag("RefusedDrugTest", false)
        .flag("SignatureOnFile", m_random.chance(85))
        .text("Position1", m_position1)
        .text("Position2", m_position2)
        .text("Addr1", streetAddress(m_random))
        .text("City", town.city)
        .text("State", town.state)
        .text("Country", lists.values("Country").first())
        .text("PostalCode", town.postalCode)
        .text("Phone1", m_random.phone(town.areaCode))
        .text("MobilePhone", m_random.chance(70) ? m_random.phone(town.areaCode) : QString())
        .text("EmailAddr1",
              name.first.toLower() + QLatin1Char('.') + name.last.toLower() + QLatin1String("@example.net"))
        .insert();
}

void ApplicantWriter::writeJobInterest(const QString &ssn)
{
    static const QStringList needs = {QStringLiteral("Full Time Only"), QStringLiteral("Part Time Only"),
                                      QStringLiteral("Full Time or Part Time")};
    static const QStringList times = {QStringLiteral("Anytime"), QStringLiteral("Days"),
                                      QStringLiteral("Days/Evenings"), QStringLiteral("Evenings"),
                                      QStringLiteral("Weekends")};
    // Expected salaries are whole multiples of 500: 28000 to 70000 for the first position and
    // 28000 to 60000 for the second. Each range runs from 4000 below to 6000 above, e.g. 100 * 500
    // = 50000 gives 46000 to 56000.
    const double expected1 = m_random.between(56, 140) * 500.0;
    const double expected2 = m_random.between(56, 120) * 500.0;
    m_interest.text("SSN", ssn)
        .text("Position1", m_position1)
        .text("Position1Status", m_random.pick(needs))
        .money("Salary1Expected", expected1)
        .money("Salary1RangeFrom", expected1 - 4000.0)
        .money("Salary1RangeTo", expected1 + 6000.0)
        .text("Position2", m_position2)
        .text("Position2Status", m_random.pick(needs))
        .money("Salary2Expected", expected2)
        .money("Salary2RangeFrom", expected2 - 4000.0)
        .money("Salary2RangeTo", expected2 + 6000.0)
        .text("Available", m_random.pick(times))
        .date("AvailableDate", m_context.today.addDays(m_random.between(7, 45)))
        .text("ReferredBy", m_random.pick(m_context.lists.values("Applicants_Referral_Source")))
        .insert();
}

// Writes one or two jobs walking back from the application date: the first is current and ends at
// applied, each begins 300 to 2500 days before its end, and the next one ends 10 to 120 days
// before that beginning.
void ApplicantWriter::writeExperience(const QString &ssn, QDate applied)
{
    const auto &lists = m_context.lists;
    const auto &employers = SampleWords::employers();
    // The employer list must not be empty; rows take consecutive entries from this start, wrapping
    // with the modulo, so two rows name different employers when the list has two or more.
    const int first = m_random.between(0, int(employers.size()) - 1);
    const int count = m_random.between(1, 2);
    QDate end = applied;
    for (int row = 0; row < count; ++row) {
        const QDate begin = end.addDays(-m_random.between(300, 2500));
        const bool current = row == 0;
        const bool salaried = m_random.chance(40);
        // Length in years to two decimals, e.g. 730 days / 365.25 = 1.9986 gives "2.00 Years".
        const QString years = QString::number(begin.daysTo(end) / 365.25, 'f', 2) + QLatin1String(" Years");
        m_experience.text("SSN", ssn)
            .text("EmployerName", employers[(first + row) % employers.size()])
            .text("BusinessType", m_random.pick(lists.values("Applicants_Business_Type")))
            .text("EmployerAddr1", streetAddress(m_random))
            .text("EmployerAddr2", m_random.pick(lists.values("EmployerAddr2")))
            .text("Supervisor", randomPerson(m_random, m_random.chance(50)).firstLast())
            .text("SupervisorTitle", m_random.pick(lists.values("Applicants_Supervisor_Title")))
            .text("Phone1", m_random.phone(m_random.pick(SampleWords::towns()).areaCode))
            .flag("OKtoContact", m_random.chance(15))
            .text("JobTitle", m_random.pick(lists.values("Job_Title")))
            .date("BeginDate", begin)
            .date("EndDate", current ? QDate() : end)
            .text("YearsExperience", years)
            .text("ActiveStatus", lists.values("Applicants_Active_Status")[current ? 0 : 1])
            .money("PayRate", salaried ? m_random.between(60, 160) * 500.0 : m_random.money(13, 30))
            .text("PayType", salaried ? QStringLiteral("Salaried") : QStringLiteral("Hourly"))
            .text("PayIncentive", m_random.pick(lists.values("Wages_Pay_Incentive")))
            .text("InactiveStatus", current ? QString() : m_random.pick(lists.values("Term_Reason")))
            .insert();
        // The previous job ends 10 to 120 days before this one began.
        end = begin.addDays(-m_random.between(10, 120));
    }
}

void ApplicantWriter::writeEducation(const QString &ssn, QDate applied)
{
    const auto &lists = m_context.lists;
    m_education.text("SSN", ssn)
        .text("DegreeType", m_random.pick(lists.values("Education_Degree_Type")))
        .text("CourseName", m_random.pick(lists.values("Education_Course_Name")))
        .text("InstitutionName", m_random.pick(lists.values("Education_Institution_Name")))
        .date("GraduationDate", applied.addYears(-m_random.between(1, 20)).addDays(-m_random.between(0, 200)))
        .insert();
}

void ApplicantWriter::writeReferences(const QString &ssn)
{
    // One or two references; the first gets a female name (row == 0) and the second a male one,
    // and both phones of a reference share one area code.
    const int count = m_random.between(1, 2);
    for (int row = 0; row < count; ++row) {
        const QString &area = m_random.pick(SampleWords::towns()).areaCode;
        m_references.text("SSN", ssn)
            .text("ReferenceName", randomPerson(m_random, row == 0).firstLast())
            .text("ReferencePos", m_random.pick(m_context.lists.values("Applicants_References_Position")))
            .text("BusinessPhone", m_random.phone(area))
            .text("HomePhone", m_random.chance(50) ? m_random.phone(area) : QString())
            .flag("ReferenceVerified", m_random.chance(60))
            .insert();
    }
}

void ApplicantWriter::writeInterviews(const QString &ssn, QDate applied)
{
    const auto &lists = m_context.lists;
    const int count = m_random.between(1, 2);
    // Interview days come from distinctDays over two days after applying up to today; because
    // applied is at least 3 days before today, that start never passes today.
    for (const QDate &day : m_random.distinctDays(count, applied.addDays(2), m_context.today)) {
        m_notes.text("SSN", ssn)
            .date("InterviewDate", day)
            .text("Supervisor", m_random.pick(lists.values("Supervisor")))
            .text("InterviewGrade", m_random.pick(lists.values("Applicants_Interview_Grade")))
            .text("Comments", QStringLiteral("Discussed experience and availability."))
            .insert();
    }
}

void ApplicantWriter::writeTraining(const QString &ssn, QDate applied)
{
    const auto &lists = m_context.lists;
    m_training.text("SSN", ssn)
        .date("CompletionDate", applied.addDays(-m_random.between(60, 1500)))
        .text("TrainingDescription", m_random.pick(lists.values("Training_Name")))
        .text("Proficiency", m_random.pick(lists.values("Training_Proficiency")))
        .real("NumHours", m_random.between(2, 40))
        .insert();
}

} // namespace kodal::samples
