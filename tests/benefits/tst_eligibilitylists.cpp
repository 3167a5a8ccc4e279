// The eligibility lists: who is eligible for which plan by employee type and pay type, the eligible date,
// the election views, the order of a heading click, and the scratch table with each pair's status.
#include "BenefitsFixture.h"
#include "TestEnvironment.h"

#include "benefits/EligibilityLists.h"
#include "platform/data/Query.h"
#include "platform/data/SqlCommand.h"
#include "platform/ui/Messages.h"

#include <QTest>

using namespace kodal;
using namespace kodal::benefits;
using data::SqlCommand;
using kodal::test::TestEnvironment;
using Fx = kodal::test::BenefitsFixture;

// Registers EligibilityView as a metatype, which QTest::addColumn and QFETCH need before
// electionViews_data can carry a view per row.
Q_DECLARE_METATYPE(kodal::benefits::EligibilityView)

namespace {

// "SSN/PlanName" of every row of a view, in the list's order.
QStringList listed(data::Database &db, EligibilityView view, const EligibilitySort &sort = {})
{
    // Builds the SQL and its named bindings for the view; a default sort leaves the statement on
    // its default order, "ORDER BY EmployeeName, PlanType" per headingClicksAlternate_data.
    const EligibilityStatement statement = eligibilityStatement(view, sort);
    data::Query q;
    q.setDatabase(&db);
    q.setSql({statement.sql});
    // Every binding is set by name before open, so the employee and plan values reach the query as
    // parameters, not as SQL text.
    for (const auto &[name, value] : statement.bindings)
        q.setParamValue(name, value);
    q.open();
    QStringList rows;
    for (q.first(); !q.eof(); q.next())
        rows << q.fieldByName(QStringLiteral("SSN"))->asString() + QLatin1Char('/') +
                    q.fieldByName(QStringLiteral("PlanName"))->asString();
    return rows;
}

// Reads back the table that refillEligibleList fills, as "SSN/PlanName=CurrentStatus", sorted by
// SSN then plan name so comparisons do not depend on insert order.
QStringList scratch(data::Database &db)
{
    QStringList rows;
    for (const QVariantHash &row : SqlCommand::rows(
             db,
             QStringLiteral("SELECT E.SSN, E.PlanName, E.CurrentStatus FROM EligibleList E JOIN Benefits B "
                            "ON E.PlanID = B.PlanID ORDER BY E.SSN, E.PlanName")))
        rows << row.value(QStringLiteral("SSN")).toString() + QLatin1Char('/') +
                    row.value(QStringLiteral("PlanName")).toString() + QLatin1Char('=') +
                    row.value(QStringLiteral("CurrentStatus")).toString();
    return rows;
}

} // namespace

// Checks the eligibility statement, its sort clause and the scratch table filled from it, each
// against a fresh database holding four plans.
class TestEligibilityLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void eligibilityByTypeAndPay_data();
    void eligibilityByTypeAndPay();
    void electionViews_data();
    void electionViews();
    void eligibleDateIsHirePlusProbation();
    void headingClicksAlternate_data();
    void headingClicksAlternate();
    void scratchTableHoldsStatuses();
    void emptyViewKeepsScratchTable();
    void hostileValuesAreData();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<data::Database> m_db;
    // Plan IDs returned by addPlan in init, used to attach elections to a given plan.
    int m_hourlyFt = 0, m_salariedFt = 0, m_hourlyPt = 0, m_everyone = 0;
};

void TestEligibilityLists::init()
{
    // Test mode is on for every test and is switched off again in cleanup.
    ui::Messages::setTestMode(true);
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    // Each plan gets four flags; the data rows below expect FT hourly, FT salaried and PT hourly
    // for their single matching pair, and Everyone for every regular type and pay pair.
    m_hourlyFt = Fx::addPlan(*m_db, QStringLiteral("FT hourly"), {1, 0, 0, 0});
    m_salariedFt = Fx::addPlan(*m_db, QStringLiteral("FT salaried"), {0, 1, 0, 0});
    m_hourlyPt = Fx::addPlan(*m_db, QStringLiteral("PT hourly"), {0, 0, 1, 0});
    m_everyone = Fx::addPlan(*m_db, QStringLiteral("Everyone"), {1, 1, 1, 1});
}

void TestEligibilityLists::cleanup()
{
    // The database came from the environment, so it is released before the environment.
    m_db.reset();
    m_env.reset();
    ui::Messages::setTestMode(false);
}

void TestEligibilityLists::eligibilityByTypeAndPay_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("pay");
    QTest::addColumn<QStringList>("plans");
    QTest::newRow("full time hourly") << "Full Time Regular"
                                      << "Hourly" << QStringList{"Everyone", "FT hourly"};
    QTest::newRow("full time salaried") << "Full Time Regular"
                                        << "Salaried" << QStringList{"Everyone", "FT salaried"};
    QTest::newRow("part time hourly") << "Part Time Regular"
                                      << "Hourly" << QStringList{"Everyone", "PT hourly"};
    // Part-time salaried matches none of the three single-flag plans, so only Everyone remains.
    QTest::newRow("part time salaried") << "Part Time Regular"
                                        << "Salaried" << QStringList{"Everyone"};
    QTest::newRow("temporary") << "Temporary"
                               << "Hourly" << QStringList{};
    // An empty pay type matches no plan, not even Everyone.
    QTest::newRow("no pay type") << "Full Time Regular"
                                 << "" << QStringList{};
    // The employee type is compared case-sensitively: a lower-case type lists nothing.
    QTest::newRow("type differs in case") << "full time regular"
                                          << "Hourly" << QStringList{};
}

void TestEligibilityLists::eligibilityByTypeAndPay()
{
    QFETCH(QString, type);
    QFETCH(QString, pay);
    QFETCH(QStringList, plans);
    Fx::addEmployee(*m_db, QStringLiteral("1"), QStringLiteral("Ames"), type, pay);
    QStringList expected;
    for (const QString &plan : plans)
        expected << QStringLiteral("1/") + plan;
    EligibilitySort byPlan;
    // Direction alternates with every click whatever the column, so the first click sorts
    // descending and the second ascending, giving plan names in A to Z order to match the data
    // rows.
    byPlan.headingClicked(QStringLiteral("PlanName"));
    byPlan.headingClicked(QStringLiteral("PlanName")); // ascending
    QCOMPARE(listed(*m_db, EligibilityView::AllEligible, byPlan), expected);
    // Unassigned is the same until an election is made.
    QCOMPARE(listed(*m_db, EligibilityView::Unassigned, byPlan), expected);
}

void TestEligibilityLists::electionViews_data()
{
    QTest::addColumn<EligibilityView>("view");
    QTest::addColumn<QStringList>("expected");
    // 1: full-time hourly, elected FT hourly plainly, waived Everyone with COBRA also ticked.
    // 2: temporary, COBRA on FT salaried (not eligible, still listed under the election views).
    QTest::newRow("all eligible") << EligibilityView::AllEligible << QStringList{"1/Everyone", "1/FT hourly"};
    QTest::newRow("assigned") << EligibilityView::Assigned
                              << QStringList{"1/Everyone", "1/FT hourly", "2/FT salaried"};
    // Ames has an election on both eligible plans and Bell is eligible for none, so nothing is
    // left unassigned.
    QTest::newRow("unassigned") << EligibilityView::Unassigned << QStringList{};
    // Only the Everyone election carries a date, and that date is what puts it under Waived.
    QTest::newRow("waived") << EligibilityView::Waived << QStringList{"1/Everyone"};
    QTest::newRow("cobra") << EligibilityView::Cobra << QStringList{"1/Everyone", "2/FT salaried"};
}

void TestEligibilityLists::electionViews()
{
    QFETCH(EligibilityView, view);
    QFETCH(QStringList, expected);
    Fx::addEmployee(*m_db, QStringLiteral("1"), QStringLiteral("Ames"), QStringLiteral("Full Time Regular"),
                    QStringLiteral("Hourly"));
    Fx::addEmployee(*m_db, QStringLiteral("2"), QStringLiteral("Bell"), QStringLiteral("Temporary"),
                    QStringLiteral("Hourly"));
    Fx::addElection(*m_db, QStringLiteral("1"), m_hourlyFt, {}, false);
    Fx::addElection(*m_db, QStringLiteral("1"), m_everyone, QStringLiteral("2021-01-05"), true);
    Fx::addElection(*m_db, QStringLiteral("2"), m_salariedFt, {}, true);
    QStringList rows = listed(*m_db, view);
    // Sorted so the expected lists can be written in plain alphabetical order.
    rows.sort(); // the order within one employee and plan type is not what is tested here
    QCOMPARE(rows, expected);
}

void TestEligibilityLists::eligibleDateIsHirePlusProbation()
{
    Fx::addEmployee(*m_db, QStringLiteral("1"), QStringLiteral("Ames"), QStringLiteral("Part Time Regular"),
                    QStringLiteral("Hourly"), QStringLiteral("2021-03-01"));
    const EligibilityStatement statement = eligibilityStatement(EligibilityView::AllEligible);
    data::Query q;
    q.setDatabase(m_db.get());
    q.setSql({statement.sql});
    for (const auto &[name, value] : statement.bindings)
        q.setParamValue(name, value);
    q.open();
    // A part-time hourly employee is eligible for PT hourly and Everyone, hence two rows.
    QCOMPARE(q.recordCount(), 2);
    QCOMPARE(q.fieldByName(QStringLiteral("EmployeeName"))->asString(), QStringLiteral("Ames, Pat"));
    // A date, not text: the grid shows it and the elections store it as one.
    QCOMPARE(q.fieldByName(QStringLiteral("Eligible"))->value(), QVariant(QDate(2021, 5, 30)));
}

void TestEligibilityLists::headingClicksAlternate_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("clause");
    QTest::newRow("none") << QStringList{} << "ORDER BY EmployeeName, PlanType";
    // One click on a new column with no earlier clicks gives descending.
    QTest::newRow("first click descends") << QStringList{"HireDate"} << "ORDER BY HireDate DESC";
    QTest::newRow("second column ascends") << QStringList{"HireDate", "PlanName"} << "ORDER BY PlanName ASC";
    QTest::newRow("third click descends")
        << QStringList{"HireDate", "PlanName", "PlanName"} << "ORDER BY PlanName DESC";
    QTest::newRow("unknown column ignored")
        << QStringList{"HireDate", "SSN; DROP TABLE Employee"} << "ORDER BY HireDate DESC";
}

void TestEligibilityLists::headingClicksAlternate()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, clause);
    EligibilitySort sort;
    for (const QString &field : clicks)
        sort.headingClicked(field);
    QCOMPARE(sort.clause(), clause);
}

void TestEligibilityLists::scratchTableHoldsStatuses()
{
    Fx::addEmployee(*m_db, QStringLiteral("1"), QStringLiteral("Ames"), QStringLiteral("Full Time Regular"),
                    QStringLiteral("Salaried"));
    Fx::addEmployee(*m_db, QStringLiteral("2"), QStringLiteral("Bell"), QStringLiteral("Full Time Regular"),
                    QStringLiteral("Hourly"));
    // This election has both a date and COBRA, and the expected status is Waived, so the date
    // takes precedence over COBRA.
    Fx::addElection(*m_db, QStringLiteral("1"), m_salariedFt, QStringLiteral("2021-01-05"),
                    true); // waived wins
    Fx::addElection(*m_db, QStringLiteral("2"), m_hourlyFt, {}, true);
    // With neither date nor COBRA the status is Assigned; a pair with no election at all stays
    // Unassigned.
    Fx::addElection(*m_db, QStringLiteral("2"), m_everyone, {}, false);
    // An election row whose plan is gone is skipped.
    SqlCommand::exec(*m_db,
                     QStringLiteral("INSERT INTO BenefitDetails (SSN, PlanID, PlanType, PlanName, COBRA) "
                                    "VALUES ('1', 999, 'Health', 'Everyone', 1)"));

    // Returns the number of rows written: two eligible plans for each of the two full-time
    // employees.
    QCOMPARE(refillEligibleList(*m_db, EligibilityView::AllEligible), 4);
    // The stray row for plan 999 is also named Everyone, yet 1/Everyone stays Unassigned because
    // no Benefits row has that PlanID.
    QCOMPARE(scratch(*m_db), (QStringList{"1/Everyone=Unassigned", "1/FT salaried=Waived",
                                          "2/Everyone=Assigned", "2/FT hourly=COBRA"}));
}

void TestEligibilityLists::emptyViewKeepsScratchTable()
{
    Fx::addEmployee(*m_db, QStringLiteral("1"), QStringLiteral("Ames"), QStringLiteral("Full Time Regular"),
                    QStringLiteral("Salaried"));
    QCOMPARE(refillEligibleList(*m_db, EligibilityView::AllEligible), 2);
    // The Waived view has no rows here, and the table still holds the two rows from the
    // AllEligible fill instead of being emptied.
    QCOMPARE(refillEligibleList(*m_db, EligibilityView::Waived), 0);
    QCOMPARE(scratch(*m_db), (QStringList{"1/Everyone=Unassigned", "1/FT salaried=Unassigned"}));
}

void TestEligibilityLists::hostileValuesAreData()
{
    // Quotes in a name or SSN are values, never SQL.
    const QString ssn = QStringLiteral("1\"' OR 1=1 --");
    Fx::addEmployee(*m_db, ssn, QStringLiteral("O'Neil \"Jr\""), QStringLiteral("Full Time Regular"),
                    QStringLiteral("Hourly"));
    Fx::addElection(*m_db, ssn, m_hourlyFt, {}, true);
    QCOMPARE(refillEligibleList(*m_db, EligibilityView::AllEligible), 2);
    // The odd SSN sorts and joins like any other value and keeps its COBRA status on FT hourly.
    QCOMPARE(scratch(*m_db), (QStringList{ssn + "/Everyone=Unassigned", ssn + "/FT hourly=COBRA"}));
    // The stored name is the last name as given, a comma, then the fixture's first name Pat.
    QCOMPARE(
        SqlCommand::scalar(*m_db, QStringLiteral("SELECT EmployeeName FROM EligibleList LIMIT 1")).toString(),
        QStringLiteral("O'Neil \"Jr\", Pat"));
}

QTEST_MAIN(TestEligibilityLists)
#include "tst_eligibilitylists.moc"
