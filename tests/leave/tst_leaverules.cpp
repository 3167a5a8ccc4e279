// The rebuild of every employee's leave balances from the company leave rules: who is eligible by employee
// type and pay type, the figures each new row holds (carry-overs wiped, empty rules counting 0), nothing
// touched when nobody is eligible or when the rebuild fails, and the pay-type flags set from the two
// eligibility boxes.
#include "LeaveFixture.h"
#include "TestEnvironment.h"

#include "employees/data/EmployeeDataModule.h"
#include "leave/LeaveRules.h"
#include "platform/ui/Messages.h"

#include <QTest>

using namespace kodal;
using data::SqlCommand;
using employees::EmployeeDataModule;
using kodal::test::Fixture;
using kodal::test::LeaveFixture;
using kodal::test::TestEnvironment;

namespace {

// Fixture::addStaff's employees, given jobs below, and one more.
const QString kFtSalaried = QStringLiteral("100-00-0001");
const QString kFtHourly = QStringLiteral("100-00-0002");
const QString kPtSalaried = QStringLiteral("100-00-0003");
const QString kPtHourly = QStringLiteral("100-00-0004");
const QString kSeasonal = QStringLiteral("100-00-0005");
// Added in init and given the pay type 'salaried' in lower case.
const QString kLowerCase = QStringLiteral("100-00-0006");

using Flags = QList<bool>; // FTHourly, FTSalaried, PTHourly, PTSalaried

// Maps the four booleans, in the order FTHourly, FTSalaried, PTHourly, PTSalaried, to the
// LeaveRules columns of those names for setRules.
QVariantHash flagColumns(const Flags &flags)
{
    return {{QStringLiteral("FTHourly"), flags[0]},
            {QStringLiteral("FTSalaried"), flags[1]},
            {QStringLiteral("PTHourly"), flags[2]},
            {QStringLiteral("PTSalaried"), flags[3]}};
}

} // namespace

class TestLeaveRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void eligibleEmployeesGetRows_data();
    void eligibleEmployeesGetRows();
    void rowsHoldTheRules_data();
    void rowsHoldTheRules();
    void nobodyEligibleLeavesBalances();
    void failureLeavesBalances();
    void flagsFromTheBoxes_data();
    void flagsFromTheBoxes();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

void TestLeaveRules::init()
{
    m_env = std::make_unique<TestEnvironment>();
    ui::Messages::setTestMode(true);
    auto db = m_env->openDatabase();
    Fixture::addStaff(*db);
    // The jobs below give two full-time and two part-time regular employees, one seasonal employee
    // and one full-time regular employee with a lower-case pay type; every balance then holds 8 as
    // each type's carry-over, so a rebuilt row shows by its carry-over of 0.
    Fixture::addEmployee(*db, kLowerCase, QStringLiteral("Ford"), QStringLiteral("Fay"));
    LeaveFixture::setJob(*db, kFtSalaried, QStringLiteral("Full Time Regular"), QStringLiteral("Salaried"));
    LeaveFixture::setJob(*db, kFtHourly, QStringLiteral("Full Time Regular"), QStringLiteral("Hourly"));
    LeaveFixture::setJob(*db, kPtSalaried, QStringLiteral("Part Time Regular"), QStringLiteral("Salaried"));
    LeaveFixture::setJob(*db, kPtHourly, QStringLiteral("Part Time Regular"), QStringLiteral("Hourly"));
    LeaveFixture::setJob(*db, kSeasonal, QStringLiteral("Full Time Seasonal"), QStringLiteral("Salaried"));
    LeaveFixture::setJob(*db, kLowerCase, QStringLiteral("Full Time Regular"), QStringLiteral("salaried"));
    // Everyone has a balance with a carry-over typed in by hand.
    for (const QString &ssn : {kFtSalaried, kFtHourly, kPtSalaried, kPtHourly, kSeasonal, kLowerCase})
        LeaveFixture::addTallies(*db, ssn, LeaveFixture::sameFigures({1, 8, 2, 3, 8, 5}));
}

void TestLeaveRules::cleanup()
{
    m_env.reset();
    ui::Messages::setTestMode(false);
}

void TestLeaveRules::eligibleEmployeesGetRows_data()
{
    QTest::addColumn<Flags>("flags");
    QTest::addColumn<QStringList>("rows");
    // Expected rows are in SSN order, as talliesSsns reads them. The seasonal employee and the
    // lower-case 'salaried' one appear in no row, so the test expects eligibility only for the
    // exact 'Full Time Regular' and 'Part Time Regular' types and for pay types matched with case.
    QTest::newRow("full time salaried only") << Flags{false, true, false, false} << QStringList{kFtSalaried};
    // Flags {true, true, true, false} enable full-time hourly, full-time salaried and part-time
    // hourly: SSNs 0001, 0002 and 0004.
    QTest::newRow("full time both, part time hourly")
        << Flags{true, true, true, false} << QStringList{kFtSalaried, kFtHourly, kPtHourly};
    QTest::newRow("full time hourly, part time salaried")
        << Flags{true, false, false, true} << QStringList{kFtHourly, kPtSalaried};
    QTest::newRow("everyone regular")
        << Flags{true, true, true, true} << QStringList{kFtSalaried, kFtHourly, kPtSalaried, kPtHourly};
}

void TestLeaveRules::eligibleEmployeesGetRows()
{
    QFETCH(Flags, flags);
    QFETCH(QStringList, rows);
    {
        auto db = m_env->openDatabase();
        LeaveFixture::setRules(*db, flagColumns(flags));
    }
    EmployeeDataModule dm;
    dm.openAllDatasets();
    QVERIFY(dm.qEmployee->locate(QStringLiteral("SSN"), {kFtSalaried}));

    // The count returned is the number of new rows, and the SSN list matching exactly shows every
    // earlier balance, including those of ineligible employees, is gone.
    QCOMPARE(leave::rebuildLeaveBalances(dm), rows.size());

    QCOMPARE(LeaveFixture::talliesSsns(*dm.Database1), rows);
    // The balance table still follows the employee list, on the current employee's new row (or none).
    QVERIFY(!dm.tTallies->controlsDisabled());
    QCOMPARE(dm.tTallies->masterSource(), dm.qsEmployee);
    // Only when the current employee is eligible does the table show a row, with the hand-typed
    // carry-over of 8 replaced by 0.
    const bool ownRow = rows.contains(kFtSalaried);
    QCOMPARE(dm.tTallies->recordCount(), ownRow ? 1 : 0);
    if (ownRow)
        QCOMPARE(dm.tTallies->fieldByName(u"VacationCarryOver")->value().toDouble(), 0.0);
}

void TestLeaveRules::rowsHoldTheRules_data()
{
    QTest::addColumn<QVariantList>("rule"); // Begin, Earn, Max of every type
    QTest::addColumn<QVariantList>("row");  // Begin, CarryOver, Earn, Use, Cur, Max of every type
    // A new row holds Begin, Earn and Max from the rules and 0 for CarryOver, Use and Cur; an
    // empty rule becomes 0.
    QTest::newRow("full rules") << QVariantList{40.0, 80.5, 16.0}
                                << QVariantList{40.0, 0.0, 80.5, 0.0, 0.0, 16.0};
    QTest::newRow("empty rules count 0")
        << QVariantList{QVariant(), 12.0, QVariant()} << QVariantList{0.0, 0.0, 12.0, 0.0, 0.0, 0.0};
}

void TestLeaveRules::rowsHoldTheRules()
{
    QFETCH(QVariantList, rule);
    QFETCH(QVariantList, row);
    {
        auto db = m_env->openDatabase();
        // Only the two full-time flags are on, so the two full-time regular employees get rows and
        // the call must return 2.
        QVariantHash rules = flagColumns({true, true, false, false});
        // Each type its own figures, so a column of one type written from another shows.
        for (int t = 0; t < LeaveFixture::types.size(); ++t) {
            const QString type = LeaveFixture::types[t];
            // Adds the type's index to each figure, so Vacation keeps the base values and Other
            // gets 3 more (Earn 83.5 in the full rules); empty rules stay empty.
            const auto shifted = [&](int i) {
                return rule[i].isNull() ? rule[i] : QVariant(rule[i].toDouble() + t);
            };
            rules.insert(QStringLiteral("Begin") + type, shifted(0));
            rules.insert(QStringLiteral("Earn") + type, shifted(1));
            rules.insert(QStringLiteral("Max") + type, shifted(2));
        }
        LeaveFixture::setRules(*db, rules);
    }
    EmployeeDataModule dm;
    dm.openAllDatasets();

    QCOMPARE(leave::rebuildLeaveBalances(dm), 2);

    for (int t = 0; t < LeaveFixture::types.size(); ++t) {
        QVariantList expected;
        for (int i = 0; i < 6; ++i)
            expected.append(row[i].toDouble() == 0.0 ? 0.0 : row[i].toDouble() + t);
        for (const QString &ssn : {kFtSalaried, kFtHourly}) {
            const QVariantList figures = LeaveFixture::figuresOf(*dm.Database1, ssn, LeaveFixture::types[t]);
            QVariantList got;
            for (const QVariant &v : figures)
                got.append(v.isNull() ? QVariant() : QVariant(v.toDouble()));
            QCOMPARE(got, expected);
        }
    }
}

void TestLeaveRules::nobodyEligibleLeavesBalances()
{
    {
        // The only eligible group is part-time salaried, and its one employee is deleted, so
        // nobody qualifies: the call returns 0, all balance rows stay with the full-time hourly
        // employee's Sick carry-over still 8, and no transaction is left open.
        auto db = m_env->openDatabase();
        // Only part-time salaried employees, and there is none.
        SqlCommand::exec(*db, QStringLiteral("DELETE FROM Employee WHERE SSN = ?"), {kPtSalaried});
        LeaveFixture::setRules(*db, flagColumns({false, false, false, true}));
    }
    EmployeeDataModule dm;
    dm.openAllDatasets();
    const QStringList before = LeaveFixture::talliesSsns(*dm.Database1);

    QCOMPARE(leave::rebuildLeaveBalances(dm), 0);

    QCOMPARE(LeaveFixture::talliesSsns(*dm.Database1), before);
    QCOMPARE(LeaveFixture::figuresOf(*dm.Database1, kFtHourly, QStringLiteral("Sick")).value(1).toDouble(),
             8.0);
    QVERIFY(!dm.Database1->inTransaction());
}

void TestLeaveRules::failureLeavesBalances()
{
    {
        auto db = m_env->openDatabase();
        // All four regular employees are eligible; the trigger lets inserts through while the
        // table holds fewer than 2 rows, so after the old rows are deleted the third new row
        // aborts.
        LeaveFixture::setRules(*db, flagColumns({true, true, true, true}));
        // Refuses the third new row: the deletion and two rows are written when the rebuild fails.
        SqlCommand::exec(*db, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Tallies WHEN "
                                             "(SELECT COUNT(*) FROM Tallies) >= 2 "
                                             "BEGIN SELECT RAISE(ABORT, 'refused here'); END"));
    }
    EmployeeDataModule dm;
    dm.openAllDatasets();
    // The seasonal employee is never eligible, so finding that employee's old row, with carry-over
    // 8, in the table and in the database afterwards shows the deletion and the two inserts were
    // undone.
    QVERIFY(dm.qEmployee->locate(QStringLiteral("SSN"), {kSeasonal}));
    const QStringList before = LeaveFixture::talliesSsns(*dm.Database1);

    QVERIFY_THROWS_EXCEPTION(data::DatabaseError, leave::rebuildLeaveBalances(dm));

    QCOMPARE(LeaveFixture::talliesSsns(*dm.Database1), before);
    QCOMPARE(LeaveFixture::figuresOf(*dm.Database1, kSeasonal, QStringLiteral("Other")).value(1).toDouble(),
             8.0);
    QVERIFY(!dm.Database1->inTransaction());
    QVERIFY(!dm.tTallies->controlsDisabled());
    QCOMPARE(dm.tTallies->masterSource(), dm.qsEmployee);
    QCOMPARE(dm.tTallies->recordCount(), 1);
    QCOMPARE(dm.tTallies->fieldByName(u"SSN")->asString(), kSeasonal);
}

void TestLeaveRules::flagsFromTheBoxes_data()
{
    QTest::addColumn<QString>("fullTime");
    QTest::addColumn<QString>("partTime");
    QTest::addColumn<Flags>("before");
    QTest::addColumn<Flags>("after");
    const Flags allOn{true, true, true, true};
    const Flags allOff{false, false, false, false};
    // Full-time box 'Salaried' sets FTSalaried alone, and the part-time 'none' clears both
    // part-time flags; Flags order is FTHourly, FTSalaried, PTHourly, PTSalaried.
    QTest::newRow("salaried, none") << "Salaried"
                                    << "none" << allOn << Flags{false, true, false, false};
    QTest::newRow("hourly, hourly") << "Hourly"
                                    << "Hourly" << allOff << Flags{true, false, true, false};
    QTest::newRow("both, salaried") << "Hourly and Salaried"
                                    << "Salaried" << allOff << Flags{true, true, false, true};
    QTest::newRow("both, both") << "Hourly and Salaried"
                                << "Hourly and Salaried" << allOff << allOn;
    // A box with nothing chosen leaves its flags; "none" is no item of the full-time box.
    QTest::newRow("nothing chosen") << ""
                                    << "" << Flags{true, false, false, true}
                                    << Flags{true, false, false, true};
    // 'none' chosen for full time leaves both full-time flags on, while 'Hourly' for part time
    // sets PTHourly and clears PTSalaried.
    QTest::newRow("none for full time") << "none"
                                        << "Hourly" << allOn << Flags{true, true, true, false};
}

void TestLeaveRules::flagsFromTheBoxes()
{
    QFETCH(QString, fullTime);
    QFETCH(QString, partTime);
    QFETCH(Flags, before);
    QFETCH(Flags, after);
    {
        auto db = m_env->openDatabase();
        LeaveFixture::setRules(*db, flagColumns(before));
    }
    EmployeeDataModule dm;
    dm.openAllDatasets();
    // The flags are set on the edited record of the rules dataset and written by post; reading
    // them back through SQL checks the stored values, not the record buffer.
    data::Dataset &rules = *dm.tLeaveRules;
    rules.edit();
    // An empty string in the data stands for a box with nothing chosen and is written as a null
    // value.
    rules.fieldByName(u"FTEligibleTypes")->setValue(fullTime.isEmpty() ? QVariant() : QVariant(fullTime));
    rules.fieldByName(u"PTEligibleTypes")->setValue(partTime.isEmpty() ? QVariant() : QVariant(partTime));

    leave::setEligibilityFlags(rules);
    rules.post();

    Flags stored;
    for (const char *flag : {"FTHourly", "FTSalaried", "PTHourly", "PTSalaried"})
        stored.append(SqlCommand::scalar(*dm.Database1,
                                         QStringLiteral("SELECT %1 FROM LeaveRules").arg(QLatin1String(flag)))
                          .toBool());
    QCOMPARE(stored, after);
}

QTEST_MAIN(TestLeaveRules)
#include "tst_leaverules.moc"
