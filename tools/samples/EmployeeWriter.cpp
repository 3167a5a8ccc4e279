/*
 * Generates the employees one at a time and writes each one together with all its dependent rows.
 * write() builds an employee with makeEmployee, then lets the history, detail, leave and benefit
 * writers add their rows. The Employee row is inserted last, and writeEmployee reads fields that
 * makeEmployee does not set, such as department, job, location and pay. Status, type and the key
 * dates come from chooseStatus, which spreads statuses over the staff by index. Each Employee row
 * is built by three methods that set columns on the one inserter, and the insert() call in
 * writeEmployee ends the row.
 */
#include "EmployeeWriter.h"

#include "SampleCompany.h"
#include "SampleEmployee.h"
#include "SamplePickLists.h"
#include "SampleRandom.h"

#include <algorithm>

namespace kodal::samples {

namespace {

const QStringList &employeeTypes()
{
    static const QStringList types = {
        QStringLiteral("Full Time Regular"),  QStringLiteral("Part Time Regular"),
        QStringLiteral("Probationary"),       QStringLiteral("Temporary"),
        QStringLiteral("Full Time Seasonal"), QStringLiteral("Part Time Seasonal"),
        QStringLiteral("Contract"),           QStringLiteral("On-Call"),
        QStringLiteral("Volunteer")};
    return types;
}

QString lowerAscii(const QString &text)
{
    QString lower = text.toLower();
    lower.remove(QLatin1Char(' '));
    return lower;
}

} // namespace

// m_statusOffset shifts which indexes fall into each status bucket in chooseStatus.
EmployeeWriter::EmployeeWriter(const QSqlDatabase &db, const SampleContext &context, const SsnSequence &ssns)
    : m_context(context), m_random(context.random), m_ssns(ssns), m_employees(db, u"Employee"),
      m_history(db, context), m_details(db, context), m_leave(db, context), m_benefits(db, context),
      m_origins(context.lists.values("Ethnic_Origin")), m_termReasons(context.lists.values("Term_Reason")),
      m_visaTypes(context.lists.values("Visa_Type")), m_countries(context.lists.values("Country"))
{
    // The middle initials A to Z, drawn from like any other pick list.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        m_initials.append(QString(QLatin1Char(letter)));
    m_statusOffset = m_random.between(0, 24);
}

qint64 EmployeeWriter::detailRowCount() const
{
    return m_history.rowCount() + m_details.rowCount() + m_leave.rowCount() + m_benefits.rowCount();
}

void EmployeeWriter::write(int count)
{
    // IDs are zero-padded to at least 4 digits, or to the number of digits in count: 500 employees
    // give E0001 to E0500, and 12000 give E00001 onward.
    const int idWidth = std::max(4, int(QString::number(count).size()));
    for (int index = 0; index < count; ++index) {
        SampleEmployee employee = makeEmployee(index, idWidth);
        m_history.write(employee);
        m_details.write(employee);
        m_leave.write(employee);
        m_benefits.write(employee);
        writeEmployee(employee);
    }
}

SampleEmployee EmployeeWriter::makeEmployee(int index, int idWidth)
{
    SampleEmployee employee;
    employee.number = index + 1;
    // m_ssns must hold at least as many entries as the count passed to write().
    employee.ssn = m_ssns.at(index);
    employee.employeeId =
        QLatin1Char('E') + QString::number(employee.number).rightJustified(idWidth, QLatin1Char('0'));
    employee.female = m_random.chance(50);
    employee.name.first =
        m_random.pick(employee.female ? SampleWords::femaleNames() : SampleWords::maleNames());
    employee.name.last = m_random.pick(SampleWords::lastNames());
    if (m_random.chance(70))
        employee.name.init = m_random.pick(m_initials);
    employee.town = &m_random.pick(SampleWords::towns());
    // The employee is between 19 and 64 years old, plus up to 364 days.
    employee.birth = m_context.today.addYears(-m_random.between(19, 64)).addDays(-m_random.between(0, 364));
    chooseStatus(employee, index);
    return employee;
}

void EmployeeWriter::chooseStatus(SampleEmployee &employee, int index)
{
    // Weights follow the order of employeeTypes(): Full Time Regular 62, Part Time Regular 14,
    // down to Volunteer 1.
    static const QList<int> typeWeights = {62, 14, 5, 4, 4, 3, 4, 3, 1};
    const QDate today = m_context.today;
    // A fixed share of each status, spread over the staff: two in 25 terminated, one inactive, one on leave.
    const int bucket = (index * 7 + m_statusOffset) % 25;
    employee.status = bucket < 2    ? QStringLiteral("Terminated")
                      : bucket == 2 ? QStringLiteral("Inactive")
                      : bucket == 3 ? QStringLiteral("Leave of Absence")
                                    : QStringLiteral("Active");
    const bool terminated = bucket < 2;
    // Terminated staff are only ever Full Time Regular, with chance(80), or Part Time Regular.
    employee.type = terminated ? employeeTypes()[m_random.chance(80) ? 0 : 1]
                               : employeeTypes()[m_random.weighted(typeWeights)];
    // Hiring happens no earlier than age 18 or a fixed floor date. The latest hire is 100 days
    // ago, or 140 days ago for staff who will be terminated.
    QDate earliest = std::max(employee.birth.addYears(18), QDate(1986, 1, 1));
    QDate latest = today.addDays(terminated ? -140 : -100);
    // Probationary staff are hired between 10 and 85 days ago, whatever their age floor.
    if (employee.type == QLatin1String("Probationary")) {
        earliest = today.addDays(-85);
        latest = today.addDays(-10);
    } else if (employee.type.contains(QLatin1String("Seasonal")) ||
               employee.type == QLatin1String("Temporary")) {
        // Seasonal and temporary staff are hired within the last two years.
        earliest = std::max(earliest, today.addYears(-2));
    }
    // min keeps the range in order if earliest falls after latest, in which case the hire date is
    // latest.
    employee.hired = m_random.dayBetween(std::min(earliest, latest), latest);
    // Termination falls at least 120 days after hiring and 20 days before today. A hire at most
    // 140 days ago keeps this range non-empty: 140 minus 120 leaves 20.
    if (terminated)
        employee.terminated = m_random.dayBetween(employee.hired.addDays(120), today.addDays(-20));
    // lastDay bounds the dates that the other writers draw for licenses, training and property.
    employee.lastDay = terminated ? employee.terminated : today;
}

void EmployeeWriter::writeEmployee(const SampleEmployee &employee)
{
    // employee.location must be a valid index into company.locations.
    const auto &location = m_context.company.locations[employee.location];
    // Weights follow the order of marital: Married 50, Single 35, Divorced 10, Widowed 3,
    // Separated 2.
    static const QList<int> maritalWeights = {10, 50, 2, 35, 3};
    static const QStringList marital = {QStringLiteral("Divorced"), QStringLiteral("Married"),
                                        QStringLiteral("Separated"), QStringLiteral("Single"),
                                        QStringLiteral("Widowed")};
    static const QStringList exemptions = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                           QStringLiteral("3"), QStringLiteral("4")};
    m_employees.text("SSN", employee.ssn)
        .text("LastName", employee.name.last)
        .text("FirstName", employee.name.first)
        .text("Nickname", employee.name.first)
        .text("EmployeeID", employee.employeeId)
        .text("Init", employee.name.init)
        .text("FirstLastName", employee.name.firstLast())
        .text("LastFirstName", employee.name.lastFirst())
        .date("DOB", employee.birth)
        .integer("BirthMonth", employee.birth.month())
        .text("Gender", employee.female ? QStringLiteral("Female") : QStringLiteral("Male"))
        .text("MaritalStatus", marital[m_random.weighted(maritalWeights)])
        .text("Exemptions", m_random.pick(exemptions))
        .date("HireDate", employee.hired)
        .integer("HireMonth", employee.hired.month())
        .date("SeniorityDate", employee.hired)
        .text("Department", employee.department->name)
        .text("Location", location.name)
        .text("Supervisor", employee.supervisor)
        .text("JobTitle", employee.job->title)
        .text("EEOClass", employee.job->eeoClass)
        .money("PayRate", employee.payRate)
        .text("PayType", employee.payType())
        .text("PayPeriod", employee.payPeriod)
        .date("LastReview", employee.lastReview)
        .date("NextReview", employee.nextReview)
        .date("LastPayReview", employee.lastPayReview)
        .date("NextPayReview", employee.nextPayReview)
        .text("BusinessPhone", location.phone)
        .text("BusinessPhExt", m_random.chance(60) ? m_random.digits(3) : QString());
    // Both methods add columns to the same row, so insert() must come after them.
    writeContactColumns(employee);
    writeStatusColumns(employee);
    m_employees.insert();
}

void EmployeeWriter::writeContactColumns(const SampleEmployee &employee)
{
    const SampleTown &town = *employee.town;
    const QString address = QString::number(m_random.between(10, 9899)) + QLatin1Char(' ') +
                            m_random.pick(SampleWords::streets());
    // Built from the names lower-cased with spaces removed, so "Mary Ann" and "Smith" become
    // maryann.smith.
    const QString mailbox =
        lowerAscii(employee.name.first) + QLatin1Char('.') + lowerAscii(employee.name.last);
    m_employees.text("Addr1", address)
        .text("Addr2", m_random.chance(12) ? QStringLiteral("Apt ") + QString::number(m_random.between(1, 40))
                                           : QString())
        .text("City", town.city)
        .text("State", town.state)
        .text("Country", QStringLiteral("United States"))
        .text("PostalCode", town.postalCode)
        .text("CityStateZip", town.cityStateZip)
        .text("HomePhone", m_random.phone(town.areaCode))
        .text("MobilePhone", m_random.chance(75) ? m_random.phone(town.areaCode) : QString())
        .text("Pager", m_random.chance(4) ? m_random.phone(town.areaCode) : QString())
        .text("EmailAddr1", mailbox + QLatin1String("@example.com"))
        .text("EmailAddr2", m_random.chance(20) ? mailbox + QLatin1String("@example.net") : QString());
}

void EmployeeWriter::writeStatusColumns(const SampleEmployee &employee)
{
    // Weights follow the order of the Ethnic_Origin pick list, which must have at least seven
    // entries, since m_origins is indexed by the drawn weight.
    static const QList<int> originWeights = {60, 13, 14, 7, 1, 1, 4};
    static const QStringList leaveKinds = {QStringLiteral("Family"),  QStringLiteral("Maternity"),
                                           QStringLiteral("Medical"), QStringLiteral("Military"),
                                           QStringLiteral("Other"),   QStringLiteral("Work Comp")};
    m_employees.text("CurrentStatus", employee.status)
        .text("EmployeeType", employee.type)
        .text("EthnicOrigin", m_origins[m_random.weighted(originWeights)])
        .date("VerifiedI9", employee.hired.addDays(m_random.between(0, 3)));
    // The leave columns are set only for this status; for everyone else they stay NULL.
    if (employee.status == QLatin1String("Leave of Absence")) {
        const QDate left = m_context.today.addDays(-m_random.between(5, 60));
        m_employees.date("LeaveDate", left)
            .text("LeaveType", m_random.pick(leaveKinds))
            .date("LeaveExpectedReturn", left.addDays(m_random.between(30, 90)));
    }
    // Only employees who drew a terminated bucket in chooseStatus have a valid termination date.
    if (employee.terminated.isValid()) {
        m_employees.date("TermDate", employee.terminated)
            .text("TermReason", m_random.pick(m_termReasons))
            .text("StatusMemo", QStringLiteral("Exit interview held; company property returned."));
    }
    // The first Country entry is the home citizenship, and only the remaining entries need a visa.
    if (m_random.chance(94)) {
        m_employees.text("Citizenship", m_countries.first());
        return;
    }
    // A foreign citizen works on a visa that is reverified when it expires.
    const QDate expires = m_context.today.addDays(m_random.between(60, 1000));
    // Drawn from index 1 onward, so a foreign citizenship is never the first country. The list
    // needs at least two entries.
    m_employees.text("Citizenship", m_countries[m_random.between(1, int(m_countries.size()) - 1)])
        .text("VisaType", m_random.pick(m_visaTypes))
        .date("VisaExp", expires)
        .date("ReverifyI9", expires);
}

} // namespace kodal::samples
