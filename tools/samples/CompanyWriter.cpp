/*
 * Fills the company's reference tables from the constant tables below and returns a SampleCompany
 * describing what was written, so the employee writers can refer to it. write() runs five table
 * writers in a fixed order; each opens its own BulkInserter for one table, sets columns in a chain
 * and calls insert() once per row. writeProperty depends on that order, because it walks the
 * company.locations that writeLocations filled and copies their names. The names of plans,
 * training and property are added to the shared pick lists only after their row has been inserted.
 */
#include "CompanyWriter.h"

#include "BulkInserter.h"
#include "SamplePickLists.h"
#include "SampleRandom.h"

#include <QSqlDatabase>

#include <cmath>

namespace kodal::samples {

namespace {

// Fixed part of one Locations row: its name, its street, and the town it sits in.
struct LocationSpec
{
    const char *name;
    const char *address;
    int town; // index into SampleWords::towns()
};

// One Locations row per entry, in this order. An entry's position, counted from 0, is the location
// index that propertyByLocation and SampleProperty::location use, so propertyByLocation needs at
// least as many rows as this table has entries. Every town value must be a valid index into
// SampleWords::towns().
constexpr LocationSpec locationSpecs[] = {
    {"Main Location", "1200 Commerce Parkway", 0},        {"Riverside Plant", "45 River Road", 2},
    {"North Office", "300 Northgate Drive", 1},           {"Eastside Warehouse", "78 Industrial Way", 3},
    {"Lakeside Sales Office", "910 Harbor View Road", 8},
};

// Fixed data of one Benefits row. Cost entries past coverages are still written, but their columns
// are flagged as not offered.
struct PlanSpec
{
    const char *type;
    const char *name;
    const char *description;
    const char *provider;
    const char *contact;
    int probationDays;
    const char *ftEligible; // "Hourly", "Salaried" or "Hourly and Salaried"
    const char *ptEligible; // the same or "none"
    int coverages;          // the plan offers the first this many coverages
    // Indexed like coverageColumns; each cost is also the base from which writePlans derives the
    // full-time and part-time employee shares.
    double cost[coverageCount];
};

// One Benefits row per entry, in this order. The key that insert() returns for each row becomes
// SamplePlan::id.
constexpr PlanSpec planSpecs[] = {
    {"Medical",
     "Medical PPO",
     "Preferred Provider Medical",
     "Tamsin Health Cooperative",
     "Joan Meriwether",
     90,
     "Hourly and Salaried",
     "Salaried",
     4,
     {520.00, 1050.00, 980.00, 1480.00}},
    {"Dental",
     "Dental Basic",
     "Preventive and Basic Dental",
     "Orlen Dental Services",
     "Curtis Fairbanks",
     30,
     "Hourly and Salaried",
     "Hourly and Salaried",
     4,
     {38.00, 76.00, 82.00, 118.00}},
    {"Vision",
     "Vision Care",
     "Eye Exams and Lenses",
     "Veradale Vision Benefits",
     "Lorraine Tuttle",
     30,
     "Hourly and Salaried",
     "none",
     4,
     {9.50, 18.25, 19.75, 28.40}},
    {"Life",
     "Group Term Life",
     "Two Times Annual Salary",
     "Corwick Life Assurance",
     "Howard Pellman",
     60,
     "Salaried",
     "none",
     1,
     {14.20, 0, 0, 0}},
    {"Retirement",
     "401(k) Savings",
     "401(k) With Company Match",
     "Ashmere Retirement Trust",
     "Nina Castellane",
     365,
     "Hourly and Salaried",
     "Hourly and Salaried",
     1,
     {0, 0, 0, 0}},
    {"Disability",
     "Short Term Disability",
     "60 Percent of Weekly Pay",
     "Corwick Life Assurance",
     "Howard Pellman",
     90,
     "Hourly",
     "none",
     1,
     {21.60, 0, 0, 0}},
};

// Fixed data of one Training row. cost is the whole price: employeePay is the employee's part of
// it and the rest is charged to the employer.
struct TrainingSpec
{
    const char *group;
    const char *name;
    double hours;
    double cost;
    double employeePay;
    // 0 means the training is not renewable, as renewDescription shows.
    int renewMonths;
};

// Each entry becomes one Training row and one SampleTraining, and DetailWriter picks from these
// when it writes the training that employees took.
constexpr TrainingSpec trainingSpecs[] = {
    {"Safety", "Forklift Operation", 8, 250.00, 0, 36},
    {"Safety", "First Aid and CPR", 6, 90.00, 0, 24},
    {"Safety", "Monthly Safety Briefing", 1, 0, 0, 1},
    {"Safety", "Hazard Communication", 4, 0, 0, 12},
    {"Computer Skills", "Spreadsheet Basics", 12, 300.00, 50.00, 0},
    {"Computer Skills", "Word Processing", 8, 200.00, 0, 0},
    {"Management", "Leadership Essentials", 16, 900.00, 0, 0},
    {"Management", "Conducting Reviews", 4, 150.00, 0, 0},
    {"Compliance", "Harassment Prevention", 2, 0, 0, 12},
    {"Compliance", "Data Privacy Awareness", 2, 0, 0, 12},
};

// Items handed out at each location, by the location's index.
constexpr const char *propertyByLocation[][4] = {
    {"Laptop", "Mobile Phone", "Office Keys", "Parking Permit"},
    {"Tool Kit", "Safety Equipment", "Uniform", "Locker Key"},
    {"Laptop", "Desktop Computer", "Mobile Phone", "Office Keys"},
    {"Hand Scanner", "Safety Equipment", "Uniform", "Company Vehicle"},
    {"Laptop", "Mobile Phone", "Company Vehicle", "Sample Case"},
};

// Sets the flags by searching for substrings, so "Hourly and Salaried" sets both, "Hourly" or
// "Salaried" sets one, and "none" sets neither. The text must be Latin-1, because it is read
// through QLatin1String.
void eligibleFlags(const char *types, bool &hourly, bool &salaried)
{
    const QLatin1String text(types);
    hourly = text.contains(QLatin1String("Hourly"));
    salaried = text.contains(QLatin1String("Salaried"));
}

// Text for the RenewDescription column: 0 gives "Not renewable", 1 gives "Every month", and 12
// gives "Every 12 month(s)".
QString renewDescription(int months)
{
    if (months == 0)
        return QStringLiteral("Not renewable");
    if (months == 1)
        return QStringLiteral("Every month");
    return QStringLiteral("Every %1 month(s)").arg(months);
}

} // namespace

CompanyWriter::CompanyWriter(const QSqlDatabase &db, SampleRandom &random, SamplePickLists &lists)
    : m_db(db), m_random(random), m_lists(lists)
{
}

// writeLocations must run before writeProperty, which reads company.locations and indexes it by
// position.
SampleCompany CompanyWriter::write()
{
    SampleCompany company;
    writeLocations(company);
    writePlans(company);
    writeTraining(company);
    writeProperty(company);
    writeLeaveRules(company);
    return company;
}

void CompanyWriter::writeLocations(SampleCompany &company)
{
    // The phone is kept in SampleCompany, where EmployeeWriter uses it as the business phone of
    // the staff at this location.
    BulkInserter rows(m_db, u"Locations");
    const auto &towns = SampleWords::towns();
    const auto &departments = SampleWords::departments();
    int number = 0;
    for (const auto &design : locationSpecs) {
        const SampleTown &town = towns.at(design.town);
        const QString name = QString::fromLatin1(design.name);
        const QString phone = m_random.phone(town.areaCode);
        // number starts at 1, so the first row gets LocationID "0001" and its contact from
        // departments[1 % size], not from departments[0].
        ++number;
        rows.text("LocationID", QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0')))
            .text("LocationName", name)
            .text("ContactName", departments.at(number % departments.size()).supervisor)
            .text("Addr1", QString::fromLatin1(design.address))
            .text("City", town.city)
            .text("State", town.state)
            .text("Country", QStringLiteral("United States"))
            .text("PostalCode", town.postalCode)
            .text("CityStateZip", town.cityStateZip)
            .text("Phone1", phone)
            .text("FaxNo", m_random.phone(town.areaCode))
            .text("EmailAddr1", QStringLiteral("site%1@example.com").arg(number))
            .insert();
        // Stores a pointer into the list that SampleWords::towns() returned, so that list must
        // outlive the returned company.
        company.locations.append({name, &town, phone});
    }
}

void CompanyWriter::writePlans(SampleCompany &company)
{
    BulkInserter rows(m_db, u"Benefits");
    const auto &towns = SampleWords::towns();
    for (const auto &design : planSpecs) {
        SamplePlan plan;
        plan.type = QString::fromLatin1(design.type);
        plan.name = QString::fromLatin1(design.name);
        plan.probationDays = design.probationDays;
        eligibleFlags(design.ftEligible, plan.ftHourly, plan.ftSalaried);
        eligibleFlags(design.ptEligible, plan.ptHourly, plan.ptSalaried);
        // The provider's town is drawn at random, and its area code is used for both the phone and
        // the fax.
        const SampleTown &town = m_random.pick(towns);
        rows.text("PlanType", plan.type)
            .text("PlanName", plan.name)
            .text("PlanDescription", QString::fromLatin1(design.description))
            .text("Provider", QString::fromLatin1(design.provider))
            .text("Contact", QString::fromLatin1(design.contact))
            .text("Addr1", QString::number(m_random.between(100, 9800)) + QLatin1Char(' ') +
                               m_random.pick(SampleWords::streets()))
            .text("City", town.city)
            .text("State", town.state)
            .text("PostalCode", town.postalCode)
            .text("Phone1", m_random.phone(town.areaCode))
            .text("FaxNo", m_random.phone(town.areaCode))
            .text("EmailAddr1", QStringLiteral("plans%1@example.org").arg(company.plans.size() + 1))
            .date("Expiration", QDate(2027, 12, 31))
            .integer("ProbationPeriod", design.probationDays)
            .text("FTEligibleTypes", QString::fromLatin1(design.ftEligible))
            .text("PTEligibleTypes", QString::fromLatin1(design.ptEligible))
            .flag("FTHourly", plan.ftHourly)
            .flag("FTSalaried", plan.ftSalaried)
            .flag("PTHourly", plan.ptHourly)
            .flag("PTSalaried", plan.ptSalaried)
            .text("Plan_CostPeriod", QStringLiteral("Monthly"));
        // All coverageCount coverage columns are set for every plan. For Life, coverages is 1, so
        // columns 1 to 3 are flagged as not offered and carry a cost of 0.
        for (int c = 0; c < coverageCount; ++c) {
            plan.offered[c] = c < design.coverages;
            plan.cost[c] = design.cost[c];
            // The full-time share is a quarter of the cost and the part-time share is half, both
            // rounded to cents. For example, 520.00 gives round(13000)/100 = 130.00 full-time and
            // 260.00 part-time, and 9.50 gives round(237.5) = 238, which is 2.38 full-time.
            plan.ftShare[c] = std::round(design.cost[c] * 25.0) / 100.0;
            plan.ptShare[c] = std::round(design.cost[c] * 50.0) / 100.0;
            rows.flag(coverageColumns[c].offered, plan.offered[c])
                .money(coverageColumns[c].cost, plan.cost[c])
                .money(coverageColumns[c].ftPay, plan.ftShare[c])
                .money(coverageColumns[c].ptPay, plan.ptShare[c]);
        }
        // If the database refuses the row, insert() throws, and the pick-list additions and the
        // append below never run for this plan.
        plan.id = rows.insert();
        m_lists.add("Benefits_Plan_Type", plan.type);
        m_lists.add("Benefits_Plan_Name", plan.name);
        m_lists.add("Benefits_Plan_Description", QString::fromLatin1(design.description));
        m_lists.add("Benefits_Plan_Provider", QString::fromLatin1(design.provider));
        company.plans.append(plan);
    }
}

void CompanyWriter::writeTraining(SampleCompany &company)
{
    BulkInserter rows(m_db, u"Training");
    for (const auto &design : trainingSpecs) {
        SampleTraining training;
        training.group = QString::fromLatin1(design.group);
        training.name = QString::fromLatin1(design.name);
        training.hours = design.hours;
        training.employeePay = design.employeePay;
        // The employer pays the remainder of the cost. Spreadsheet Basics costs 300.00 with 50.00
        // paid by the employee, so the employer pays 250.00.
        training.employerPay = design.cost - design.employeePay;
        training.renewMonths = design.renewMonths;
        rows.text("GroupName", training.group)
            .text("TrainingName", training.name)
            .real("RequiredHours", training.hours)
            .money("TrainingCost", design.cost)
            .money("EmployeePay", training.employeePay)
            .money("EmployerPay", training.employerPay)
            .integer("RenewPeriod", training.renewMonths)
            .text("RenewDescription", renewDescription(training.renewMonths))
            .insert();
        m_lists.add("Training_Group_Name", training.group);
        m_lists.add("Training_Name", training.name);
        company.trainings.append(training);
    }
}

void CompanyWriter::writeProperty(SampleCompany &company)
{
    BulkInserter rows(m_db, u"Property");
    // Loops over the locations actually written and reads propertyByLocation at the same index.
    // The IDs start at 100 times the location's number, so location 0 gets 100 to 103 and location
    // 1 gets 200 to 203.
    for (int location = 0; location < company.locations.size(); ++location) {
        int number = (location + 1) * 100;
        for (const char *item : propertyByLocation[location]) {
            SampleProperty property;
            property.id = QString::number(number++);
            property.description = QString::fromLatin1(item);
            property.location = location;
            const QString &locationName = company.locations.at(location).name;
            // For example, "100 - Laptop [Main Location]".
            property.fullName = property.id + QLatin1String(" - ") + property.description +
                                QLatin1String(" [") + locationName + QLatin1Char(']');
            rows.text("PropertyID", property.id)
                .text("PropertyDescription", property.description)
                .text("Location", locationName)
                .text("FullName", property.fullName)
                .insert();
            m_lists.add("Property_Description", property.description);
            company.property.append(property);
        }
    }
}

// Fills the leave rules kept in SampleCompany and writes them as a single LeaveRules row. The
// three arrays follow the order of leaveColumns.
void CompanyWriter::writeLeaveRules(SampleCompany &company)
{
    // Vacation, Sick, Personal, Other: hours at the start of the year, earned in the year, largest
    // carry-over.
    company.leave.begin = {40, 16, 8, 0};
    company.leave.earn = {80, 48, 16, 8};
    company.leave.max = {40, 24, 0, 0};
    const char *ftEligible = "Hourly and Salaried";
    const char *ptEligible = "Salaried";
    eligibleFlags(ftEligible, company.leave.ftHourly, company.leave.ftSalaried);
    eligibleFlags(ptEligible, company.leave.ptHourly, company.leave.ptSalaried);

    // Only one insert() follows, so every leave column and every eligibility column must be set on
    // this row before it.
    BulkInserter rows(m_db, u"LeaveRules");
    for (int t = 0; t < leaveTypeCount; ++t) {
        rows.real(leaveColumns[t].begin, company.leave.begin[t])
            .real(leaveColumns[t].earn, company.leave.earn[t])
            .real(leaveColumns[t].max, company.leave.max[t]);
    }
    rows.text("FTEligibleTypes", QString::fromLatin1(ftEligible))
        .text("PTEligibleTypes", QString::fromLatin1(ptEligible))
        .flag("FTHourly", company.leave.ftHourly)
        .flag("FTSalaried", company.leave.ftSalaried)
        .flag("PTHourly", company.leave.ptHourly)
        .flag("PTSalaried", company.leave.ptSalaried)
        .insert();
}

} // namespace kodal::samples
