// The year-end reset: for each chosen leave type the balance becomes the carry-over, capped at the
// employee's maximum, plus the hours earned; the leave rows of the chosen types go, for every employee; the
// other types stay as they were; a failure changes nothing, and a type that is none of the four is refused.
#include "LeaveFixture.h"
#include "TestEnvironment.h"

#include "employees/data/EmployeeDataModule.h"
#include "leave/LeaveReset.h"
#include "platform/ui/Messages.h"

#include <QTest>

#include <algorithm>
#include <stdexcept>

using namespace kodal;
using data::SqlCommand;
using employees::EmployeeDataModule;
using kodal::test::Fixture;
using kodal::test::LeaveFixture;
using kodal::test::TestEnvironment;

namespace {

const QString kAnn = QStringLiteral("100-00-0001");
const QString kBen = QStringLiteral("100-00-0002");

// Begin, CarryOver, Earn, Use, Cur, Max: every type of both employees starts so.
const QVariantList kStart{10.0, 5.0, 80.0, 30.0, 120.0, 40.0};

// Turns each non-null value into a double and keeps nulls as null QVariants, so figures read back
// from the database compare with the double expectations by value while empty columns stay
// distinct.
QVariantList doubles(const QVariantList &values)
{
    QVariantList out;
    for (const QVariant &v : values)
        out.append(v.isNull() ? QVariant() : QVariant(v.toDouble()));
    return out;
}

} // namespace

class TestLeaveReset : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void balanceCarriedOver_data();
    void balanceCarriedOver();
    void onlyChosenTypesChange_data();
    void onlyChosenTypesChange();
    void failureChangesNothing();
    void unknownTypeRefused();
    void everyEmployeeInBlocks_data();
    void everyEmployeeInBlocks();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

void TestLeaveReset::init()
{
    m_env = std::make_unique<TestEnvironment>();
    ui::Messages::setTestMode(true);
    auto db = m_env->openDatabase();
    Fixture::addStaff(*db);
}

void TestLeaveReset::cleanup()
{
    m_env.reset();
    ui::Messages::setTestMode(false);
}

// Expected rule: the new CarryOver is the old Cur capped at Max, and the new Cur is that plus
// Earn. Capped: min(120, 40) = 40, then 40 + 80 = 120; overdrawn: -8 stays under the cap, then -8
// + 80 = 72.
void TestLeaveReset::balanceCarriedOver_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariantList>("before"); // Cur, Max, Earn
    QTest::addColumn<QVariantList>("after");  // CarryOver, Cur
    const QVariant empty;
    QTest::newRow("capped") << "Vacation" << QVariantList{120.0, 40.0, 80.0} << QVariantList{40.0, 120.0};
    QTest::newRow("below the cap") << "Sick" << QVariantList{24.0, 40.0, 80.0} << QVariantList{24.0, 104.0};
    QTest::newRow("at the cap") << "Personal" << QVariantList{40.0, 40.0, 8.0} << QVariantList{40.0, 48.0};
    QTest::newRow("overdrawn") << "Other" << QVariantList{-8.0, 40.0, 80.0} << QVariantList{-8.0, 72.0};
    // An empty Cur or Max leaves both CarryOver and Cur empty; an empty Earn keeps the capped
    // carry-over (24) but leaves Cur empty.
    QTest::newRow("empty balance") << "Vacation" << QVariantList{empty, 40.0, 80.0}
                                   << QVariantList{empty, empty};
    QTest::newRow("empty cap") << "Sick" << QVariantList{24.0, empty, 80.0} << QVariantList{empty, empty};
    QTest::newRow("empty earned") << "Other" << QVariantList{24.0, 40.0, empty} << QVariantList{24.0, empty};
}

void TestLeaveReset::balanceCarriedOver()
{
    QFETCH(QString, type);
    QFETCH(QVariantList, before);
    QFETCH(QVariantList, after);
    {
        auto db = m_env->openDatabase();
        QVariantHash figures;
        const QStringList columns = LeaveFixture::columnsOf(type);
        // Only the tested type's six columns are set, with Begin at 10 and Use at 30, so the
        // expectation below can require both to become 0.
        figures = {{columns[0], 10.0}, {columns[1], 5.0},       {columns[2], before[2]},
                   {columns[3], 30.0}, {columns[4], before[0]}, {columns[5], before[1]}};
        LeaveFixture::addTallies(*db, kAnn, figures);
    }
    EmployeeDataModule dm;
    dm.openAllDatasets();
    QVERIFY(dm.qEmployee->locate(QStringLiteral("SSN"), {kAnn}));

    // One balance row was added for this test and exactly one reset is expected.
    const leave::ResetResult result = leave::resetLeaveHistory(dm, {type});

    QCOMPARE(result.balancesReset, 1);
    // After the reset: Begin 0, CarryOver and Cur as in after, Earn unchanged, Use 0, Max
    // unchanged.
    const QVariantList expected{0.0, after[0], before[2], 0.0, after[1], before[1]};
    QCOMPARE(doubles(LeaveFixture::figuresOf(*dm.Database1, kAnn, type)), expected);
    // The balance table shows the current employee's new figures, still following the list.
    QCOMPARE(dm.tTallies->masterSource(), dm.qsEmployee);
    QVERIFY(!dm.tTallies->controlsDisabled());
    QCOMPARE(dm.tTallies->recordCount(), 1);
    // Reading the field through the balance table checks that it was refreshed with the new
    // carry-over rather than still showing the old 5.
    QCOMPARE(doubles({dm.tTallies->fieldByName(QString(type + QStringLiteral("CarryOver")))->value()}),
             QVariantList{after[0]});
}

void TestLeaveReset::onlyChosenTypesChange_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::newRow("sick") << QStringList{QStringLiteral("Sick")};
    QTest::newRow("two, in list order") << QStringList{QStringLiteral("Sick"), QStringLiteral("Vacation")};
    QTest::newRow("all four") << LeaveFixture::types;
}

void TestLeaveReset::onlyChosenTypesChange()
{
    QFETCH(QStringList, chosen);
    {
        auto db = m_env->openDatabase();
        // Each employee gets one 4-hour row of each of the four types, plus rows that match no
        // type that can be chosen.
        for (const QString &ssn : {kAnn, kBen}) {
            LeaveFixture::addTallies(*db, ssn, LeaveFixture::sameFigures(kStart));
            for (const QString &type : LeaveFixture::types)
                LeaveFixture::addLeave(*db, ssn, type, 4);
            // Leave of no balance's type, whatever is chosen, stays.
            LeaveFixture::addLeave(*db, ssn, QStringLiteral("Jury"), 2);
            LeaveFixture::addLeave(*db, ssn, QStringLiteral("sick"), 1);
            LeaveFixture::addLeave(*db, ssn, QVariant(), 3);
        }
    }
    EmployeeDataModule dm;
    dm.openAllDatasets();
    QStringList expectedLeave;
    // Expected rows are taken before the reset: every row whose second space-separated field is
    // not chosen. The null-type row formats as 'SSN  3' with an empty field, and 'sick' differs in
    // case from 'Sick', so both are kept whatever is chosen.
    for (const QString &row : LeaveFixture::leaveRows(*dm.Database1)) {
        if (!chosen.contains(row.section(QLatin1Char(' '), 1, 1)))
            expectedLeave.append(row);
    }

    const leave::ResetResult result = leave::resetLeaveHistory(dm, chosen);

    // One 4-hour row per chosen type for each of the two employees: choosing all four deletes 8
    // rows.
    QCOMPARE(result.leaveRowsDeleted, 2 * chosen.size());
    QCOMPARE(result.balancesReset, 2);
    QCOMPARE(LeaveFixture::leaveRows(*dm.Database1), expectedLeave);
    for (const QString &ssn : {kAnn, kBen}) {
        for (const QString &type : LeaveFixture::types) {
            const QVariantList expected =
                chosen.contains(type) ? QVariantList{0.0, 40.0, 80.0, 0.0, 120.0, 40.0} : kStart;
            QCOMPARE(doubles(LeaveFixture::figuresOf(*dm.Database1, ssn, type)), expected);
        }
    }
}

// The trigger refuses only the update of Ben's balance, after the Vacation leave rows are deleted;
// the checks then require Ann's leave row and figures to be as before, no transaction left open
// and the balance table back on Ann's row.
void TestLeaveReset::failureChangesNothing()
{
    {
        auto db = m_env->openDatabase();
        LeaveFixture::addTallies(*db, kAnn, LeaveFixture::sameFigures(kStart));
        LeaveFixture::addTallies(*db, kBen, LeaveFixture::sameFigures(kStart));
        LeaveFixture::addLeave(*db, kAnn, QStringLiteral("Vacation"), 4);
        // The leave rows are deleted before the balances are refused.
        SqlCommand::exec(*db,
                         QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Tallies WHEN OLD.SSN = '%1' "
                                        "BEGIN SELECT RAISE(ABORT, 'refused here'); END")
                             .arg(kBen));
    }
    EmployeeDataModule dm;
    dm.openAllDatasets();
    QVERIFY(dm.qEmployee->locate(QStringLiteral("SSN"), {kAnn}));

    QVERIFY_THROWS_EXCEPTION(data::DatabaseError, leave::resetLeaveHistory(dm, {QStringLiteral("Vacation")}));

    QCOMPARE(LeaveFixture::leaveRows(*dm.Database1), QStringList{kAnn + QStringLiteral(" Vacation 4")});
    QCOMPARE(doubles(LeaveFixture::figuresOf(*dm.Database1, kAnn, QStringLiteral("Vacation"))), kStart);
    QVERIFY(!dm.Database1->inTransaction());
    QCOMPARE(dm.tTallies->masterSource(), dm.qsEmployee);
    QVERIFY(!dm.tTallies->controlsDisabled());
    QCOMPARE(dm.tTallies->fieldByName(u"SSN")->asString(), kAnn);
}

void TestLeaveReset::unknownTypeRefused()
{
    {
        auto db = m_env->openDatabase();
        LeaveFixture::addTallies(*db, kAnn, LeaveFixture::sameFigures(kStart));
        LeaveFixture::addLeave(*db, kAnn, QStringLiteral("Vacation"), 4);
    }
    EmployeeDataModule dm;
    dm.openAllDatasets();

    // The second name, built of quotes and a comma, is none of the four types; the whole call
    // throws std::invalid_argument before writing, so even the valid Vacation keeps its leave row
    // and its kStart figures.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             leave::resetLeaveHistory(dm, {QStringLiteral("Vacation"),
                                                           QStringLiteral("Sick\" = 0, \"BeginVacation")}));

    QCOMPARE(LeaveFixture::leaveRows(*dm.Database1).size(), 1);
    QCOMPARE(doubles(LeaveFixture::figuresOf(*dm.Database1, kAnn, QStringLiteral("Vacation"))), kStart);
}

void TestLeaveReset::everyEmployeeInBlocks_data()
{
    QTest::addColumn<int>("balances");
    QTest::newRow("a few") << 3;
    // 45000 balance rows are enough for the reset to report progress in several blocks, three
    // calls as expected below.
    QTest::newRow("more than a block") << 45000;
}

// The reset goes block by block for its progress: every balance row is reset once, and every leave row of
// the type goes, also those of employees without a balance row, before the first SSN and after the last.
void TestLeaveReset::everyEmployeeInBlocks()
{
    QFETCH(int, balances);
    {
        auto db = m_env->openDatabase();
        // Both tables start empty so the counts below cover only the generated rows.
        SqlCommand::exec(*db, QStringLiteral("DELETE FROM Tallies"));
        SqlCommand::exec(*db, QStringLiteral("DELETE FROM LeaveDetails"));
        // A recursive CTE counting i from 0 to the bound value minus one; with 3 it yields 0, 1
        // and 2.
        const QString numbers =
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i + 1 < ?) ");
        // SSNs from '5000000' upward, each row with Cur 72, Max 40, Earn 80 and Use 8: the reset
        // should make CarryOver min(72, 40) = 40, Cur 40 + 80 = 120 and Use 0, which the count
        // below checks.
        SqlCommand::exec(*db,
                         numbers +
                             QStringLiteral("INSERT INTO Tallies (SSN, VacationCarryOver, EarnVacation, "
                                            "UseVacation, CurVacation, MaxVacation) "
                                            "SELECT printf('5%06d', i), 0, 80, 8, 72, 40 FROM n"),
                         {balances});
        SqlCommand::exec(*db,
                         numbers + QStringLiteral("INSERT INTO LeaveDetails (SSN, LeaveType, Amount) "
                                                  "SELECT printf('5%06d', i), 'Vacation', 8 FROM n"),
                         {balances});
        // Vacation rows of SSNs with no balance row: '1' sorts before '5000000', '5000000x'
        // between '5000000' and '5000001', and '9' after the last; all three must be deleted too,
        // giving balances + 3.
        for (const QString &ssn : {QStringLiteral("1"), QStringLiteral("5000000x"), QStringLiteral("9")})
            LeaveFixture::addLeave(*db, ssn, QStringLiteral("Vacation"), 2);
        // Sick is not chosen, so this row is the only one expected to remain.
        LeaveFixture::addLeave(*db, QStringLiteral("9"), QStringLiteral("Sick"), 2);
    }
    EmployeeDataModule dm;
    dm.openAllDatasets();
    QList<int> steps;

    const leave::ResetResult result =
        leave::resetLeaveHistory(dm, {QStringLiteral("Vacation")}, [&steps, balances](int done, int rows) {
            QCOMPARE(rows, balances);
            steps.append(done);
        });

    QCOMPARE(result.balancesReset, balances);
    QCOMPARE(result.leaveRowsDeleted, balances + 3);
    QCOMPARE(LeaveFixture::leaveRows(*dm.Database1), QStringList{QStringLiteral("9 Sick 2")});
    QCOMPARE(
        SqlCommand::scalar(*dm.Database1,
                           QStringLiteral("SELECT COUNT(*) FROM Tallies WHERE VacationCarryOver = 40 AND "
                                          "CurVacation = 120 AND UseVacation = 0"))
            .toInt(),
        balances);
    QCOMPARE(steps.last(), balances);
    QVERIFY(std::is_sorted(steps.cbegin(), steps.cend()));
    // Progress is told once per block: one call for 3 rows, three for 45000, never going backwards
    // and ending at the total.
    QCOMPARE(steps.size(), balances > 20000 ? 3 : 1);
}

QTEST_MAIN(TestLeaveReset)
#include "tst_leavereset.moc"
