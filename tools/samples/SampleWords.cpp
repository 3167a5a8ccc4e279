/*
 * Holds the fixed vocabulary of the sample data: names, streets, towns, departments, jobs and
 * former employers. Each list accessor builds its list once, in a function-local static, on its
 * first call, then returns a reference to it. Repeated calls therefore copy nothing, and the
 * reference stays valid. The helpers town() and job() convert the Latin-1 literals, and town()
 * also derives the one-line address. A job's department must spell a name from departments() for
 * the two lists to fit together.
 */
#include "SampleWords.h"

namespace kodal::samples {

namespace {

// Splits at each '|' and keeps empty parts, so every list text needs one bar between items and
// none at either end.
QStringList words(const char *barSeparated)
{
    return QString::fromLatin1(barSeparated).split(QLatin1Char('|'));
}

// Derives cityStateZip from the other parts: "Fairview", "IN", "46142" give "Fairview, IN 46142".
// The area code is stored as given.
SampleTown town(const char *city, const char *state, const char *zip, const char *area)
{
    const QString c = QString::fromLatin1(city);
    const QString s = QString::fromLatin1(state);
    const QString z = QString::fromLatin1(zip);
    return {c, s, z, QString::fromLatin1(area), c + QLatin1String(", ") + s + QLatin1Char(' ') + z};
}

// Fills SampleJob in its field order: title, department, EEO class, salaried, low and high pay,
// weight, manager. Reordering the struct's fields means reordering these too. Only the department
// heads pass manager; the rest take false.
SampleJob job(const char *title, const char *department, const char *eeoClass, bool salaried, double low,
              double high, int weight, bool manager = false)
{
    return {QString::fromLatin1(title),
            QString::fromLatin1(department),
            QString::fromLatin1(eeoClass),
            salaried,
            low,
            high,
            weight,
            manager};
}

} // namespace

const QStringList &SampleWords::femaleNames()
{
    // Adjacent literal pieces join into one text before splitting, so a piece ending without a bar
    // would run its last name into the next piece's first name.
    static const QStringList names =
        words("Ann|Barbara|Carol|Diane|Ellen|Frances|Grace|Helen|Irene|Janet|Karen|Laura|Margaret|Nancy|"
              "Olivia|Paula|"
              "Rachel|Sandra|Teresa|Valerie|Wendy|Amy|Brenda|Claire|Deborah|Emily|Fiona|Gloria|Heather|Julia|"
              "Kathleen|Linda|Melissa|Naomi|Rebecca|Sarah|Susan|Tina|Vanessa|Yvonne");
    return names;
}

const QStringList &SampleWords::maleNames()
{
    static const QStringList names = words(
        "Adam|Brian|Charles|Daniel|Edward|Frank|George|Henry|Ian|James|Kevin|Larry|Mark|Nathan|Oscar|Peter|"
        "Raymond|Steven|Thomas|Victor|Walter|Albert|Bruce|Craig|Dennis|Eric|Harold|Jeffrey|Keith|Louis|"
        "Martin|"
        "Neil|Patrick|Roger|Scott|Vincent|Wayne|Zachary|Russell|Philip");
    return names;
}

const QStringList &SampleWords::lastNames()
{
    static const QStringList names = words(
        "Abbott|Barker|Cole|Dalton|Ellis|Fenwick|Hadley|Ingles|Jarvis|Lambright|Mercer|Norris|Oakley|Parrish|"
        "Quinlan|Ramsey|Sutton|Thornbury|Underwood|Vance|Whitfield|Yardley|Ashby|Bisbee|Dawson|Fowler|Gibbs|"
        "Harlow|Ivers|Kendall|Lowell|Maddox|Nolan|Osborne|Pruitt|Reedy|Tanner|Upton|Winslow|Archer|Bradford|"
        "Calloway|Dempster|Everett|Fletcher|Goodwin|Holcomb|Lindley|Morland|Pennington|Rowe|Shelton|Trent|"
        "Wade|"
        "Beckett|Corliss|Dunham|Easterly|Farrow|Gallard|Hensley|Kirkland|Lockwood|Mayfield|Norwood|Prescott|"
        "Radford|Stanton|Tolbert|Whitaker|Ainsley|Brock|Crandall|Denton|Elwood|Garrison|Hollis|Langford");
    return names;
}

const QStringList &SampleWords::streets()
{
    // "Meadow " and "Court|..." join into "Meadow Court", so a street may break across pieces as
    // long as its space stays in one of them.
    static const QStringList names =
        words("Maple Avenue|Oak Street|Elm Drive|Cherry Lane|Washington Street|Lincoln Road|Meadow "
              "Court|Willow Way|"
              "Park Boulevard|River Road|Sycamore Street|Hillcrest Drive|Lakeview Terrace|Chestnut "
              "Street|Main Street|"
              "Orchard Lane|Birch Circle|Prairie Road|Spring Street|Church Street|Walnut Avenue|Mill Road");
    return names;
}

const QList<SampleTown> &SampleWords::towns()
{
    // An area code such as "317" suits SampleRandom::phone, which makes it "317-555-" plus four
    // random digits.
    static const QList<SampleTown> list = {
        town("Fairview", "IN", "46142", "317"),      town("Millbrook", "IN", "46160", "317"),
        town("Riverton", "IN", "46201", "317"),      town("Cedar Grove", "IN", "47016", "765"),
        town("Westbury", "IN", "46033", "317"),      town("Pine Hill", "IN", "47150", "812"),
        town("Maple Heights", "IN", "46219", "317"), town("Ashford", "OH", "45011", "513"),
        town("Lakeside", "OH", "45040", "513"),      town("Brookfield", "IL", "60513", "708"),
        town("Oakridge", "KY", "40241", "502"),      town("Granite Falls", "MI", "49503", "616"),
    };
    return list;
}

// Each department gives its supervisor, a home location index into the five locations named below,
// and a weight. The weights add up to 92, and Manufacturing's 28 is a little under a third of
// that.
const QList<SampleDepartment> &SampleWords::departments()
{
    // homeLocation: 0 Main Location, 1 Riverside Plant, 2 North Office, 3 Eastside Warehouse, 4 Lakeside
    // Sales Office
    static const QList<SampleDepartment> list = {
        {QStringLiteral("Administration"), QStringLiteral("Margaret Holloway"), 0, 6},
        {QStringLiteral("Finance"), QStringLiteral("Raymond Castell"), 0, 6},
        {QStringLiteral("Human Resources"), QStringLiteral("Diane Whitcomb"), 0, 4},
        {QStringLiteral("Information Systems"), QStringLiteral("Leonard Pryce"), 2, 6},
        {QStringLiteral("Manufacturing"), QStringLiteral("Gerald Ambrose"), 1, 28},
        {QStringLiteral("Marketing"), QStringLiteral("Corinne Haddix"), 2, 6},
        {QStringLiteral("Sales"), QStringLiteral("Stanley Okafor"), 4, 22},
        {QStringLiteral("Shipping"), QStringLiteral("Patricia Dunmore"), 3, 14},
    };
    return list;
}

// Returned by value rather than from a static; the pick lists add it to Supervisor after the
// department supervisors.
QString SampleWords::president()
{
    return QStringLiteral("Eleanor Voss");
}

// Pay is per hour for hourly jobs and per year for salaried ones: Receptionist runs 14 to 18,
// Office Manager 48000 to 62000. Each of the eight departments has exactly one job flagged
// manager. The weights add up to 85, and Machine Operator and Assembler carry 8 each.
const QList<SampleJob> &SampleWords::jobs()
{
    static const QList<SampleJob> list = {
        job("Office Manager", "Administration", "First/Mid-Level Managers", true, 48000, 62000, 1, true),
        job("Receptionist", "Administration", "Administrative Support", false, 14, 18, 2),
        job("Administrative Assistant", "Administration", "Administrative Support", false, 16, 22, 4),
        job("Controller", "Finance", "First/Mid-Level Managers", true, 90000, 120000, 1, true),
        job("Staff Accountant", "Finance", "Professionals", true, 52000, 70000, 3),
        job("Payroll Clerk", "Finance", "Administrative Support", false, 17, 23, 2),
        job("HR Manager", "Human Resources", "First/Mid-Level Managers", true, 70000, 90000, 1, true),
        job("HR Generalist", "Human Resources", "Professionals", true, 50000, 65000, 2),
        job("Recruiter", "Human Resources", "Professionals", true, 48000, 62000, 2),
        job("IS Manager", "Information Systems", "First/Mid-Level Managers", true, 90000, 115000, 1, true),
        job("Systems Administrator", "Information Systems", "Professionals", true, 65000, 85000, 2),
        job("Programmer Analyst", "Information Systems", "Professionals", true, 65000, 90000, 3),
        job("Help Desk Technician", "Information Systems", "Technicians", false, 19, 26, 2),
        job("Plant Manager", "Manufacturing", "First/Mid-Level Managers", true, 85000, 110000, 1, true),
        job("Production Supervisor", "Manufacturing", "First/Mid-Level Managers", true, 55000, 70000, 2),
        job("Machine Operator", "Manufacturing", "Operatives", false, 16, 24, 8),
        job("Assembler", "Manufacturing", "Operatives", false, 14, 19, 8),
        job("Quality Technician", "Manufacturing", "Technicians", false, 20, 28, 3),
        job("Maintenance Mechanic", "Manufacturing", "Craft Workers", false, 22, 32, 3),
        job("Marketing Manager", "Marketing", "First/Mid-Level Managers", true, 75000, 95000, 1, true),
        job("Marketing Specialist", "Marketing", "Professionals", true, 48000, 62000, 3),
        job("Graphic Designer", "Marketing", "Professionals", true, 45000, 60000, 2),
        job("Sales Manager", "Sales", "First/Mid-Level Managers", true, 80000, 105000, 1, true),
        job("Account Executive", "Sales", "Sales Workers", true, 50000, 70000, 4),
        job("Sales Representative", "Sales", "Sales Workers", false, 18, 26, 6),
        job("Customer Service Representative", "Sales", "Administrative Support", false, 15, 20, 4),
        job("Shipping Supervisor", "Shipping", "First/Mid-Level Managers", true, 50000, 62000, 1, true),
        job("Shipping Clerk", "Shipping", "Administrative Support", false, 15, 19, 3),
        job("Forklift Operator", "Shipping", "Operatives", false, 16, 21, 3),
        job("Warehouse Associate", "Shipping", "Laborers and Helpers", false, 14, 17, 4),
        job("Truck Driver", "Shipping", "Operatives", false, 20, 27, 2),
    };
    return list;
}

const QStringList &SampleWords::employers()
{
    // Names may hold spaces, hyphens and full stops; only '|' separates them.
    static const QStringList names = words(
        "Tri-County Supply Co.|Lakeshore Plastics|Oakmont Printing|Summit Office Products|Greenfield Foods|"
        "Harwell Tool and Die|Prairie State Logistics|Northbrook Credit Union|Fairview Medical Center|"
        "Westbury Public Schools");
    return names;
}

} // namespace kodal::samples
