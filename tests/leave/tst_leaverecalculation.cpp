// The leave recalculation of every employee: the figures of each leave type from the leave taken, leave of
// other types counted nowhere, the progress told once per balance row, and a failure that writes nothing and
// lets the balance table go back to the employee list.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "employees/data/EmployeeDataModule.h"
#include "leave/LeaveRecalculation.h"
#include "platform/data/SqlCommand.h"
#include "platform/ui/Messages.h"

#include <QTest>

using namespace kodal;
using namespace kodal::employees;
using data::SqlCommand;
using kodal::test::Fixture;
using kodal::test::TestEnvironment;

namespace {

const QString kAnn = QStringLiteral("100-00-0001");
const QString kBen = QStringLiteral("100-00-0002");
// The order here fixes every per-type layout in this file: figure t*3+f of a Figures list and
// entries t*2 (Use) and t*2+1 (Cur) of useAndCur's result belong to kTypes[t].
const char *const kTypes[] = {"Vacation", "Sick", "Personal", "Other"};

// Begin, carry-over and earned figures of each type, in kTypes' order (NaN: empty).
using Figures = QList<double>;

// Inserts one Tallies row whose Begin, CarryOver and Earn columns come from the twelve figures,
// plus Use and Cur columns holding 999 for every type, so a recalculation that skips a row leaves
// figures no expectation can match.
void addTallies(data::Database &db, const QString &ssn, const Figures &figures)
{
    QStringList columns{QStringLiteral("SSN")};
    QVariantList values{ssn};
    for (int t = 0; t < 4; ++t) {
        const QString type = QLatin1String(kTypes[t]);
        const QStringList names{QStringLiteral("Begin") + type, type + QStringLiteral("CarryOver"),
                                QStringLiteral("Earn") + type};
        for (int f = 0; f < 3; ++f) {
            columns.append(names[f]);
            // QList::value gives 0 past the end of the list, and a NaN becomes a null QVariant,
            // which is written as SQL NULL.
            const double value = figures.value(t * 3 + f);
            values.append(std::isnan(value) ? QVariant() : QVariant(value));
        }
        // Stale figures that must be replaced.
        columns << QStringLiteral("Use") + type << QStringLiteral("Cur") + type;
        values << 999.0 << 999.0;
    }
    // One ? per value, so the 21 values (SSN plus five per type) bind in the same order as the
    // column names.
    SqlCommand::exec(db,
                     QStringLiteral("INSERT INTO Tallies (%1) VALUES (%2)")
                         .arg(columns.join(QLatin1Char(',')),
                              QStringList(values.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                     values);
}

void addLeave(data::Database &db, const QString &ssn, const QVariant &type, double hours)
{
    SqlCommand::exec(db, QStringLiteral("INSERT INTO LeaveDetails (SSN, LeaveType, Amount) VALUES (?, ?, ?)"),
                     {ssn, type, hours});
}

// Use and Cur of each type, in kTypes' order.
QList<double> useAndCur(data::Database &db, const QString &ssn)
{
    QList<double> figures;
    const QVariantHash row =
        SqlCommand::rows(db, QStringLiteral("SELECT * FROM Tallies WHERE SSN = ?"), {ssn}).value(0);
    for (const char *type : kTypes) {
        figures << row.value(QStringLiteral("Use") + QLatin1String(type)).toDouble()
                << row.value(QStringLiteral("Cur") + QLatin1String(type)).toDouble();
    }
    return figures;
}

} // namespace

class TestLeaveRecalculation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void figuresPerType_data();
    void figuresPerType();
    void progressOncePerRow();
    void emptyBalancesTellNoProgress();
    void failureWritesNothingAndLetsTheTableGo();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

void TestLeaveRecalculation::init()
{
    // Each test function gets a new environment here and loses it in cleanup; the connection used
    // to add the staff closes when db goes out of scope.
    m_env = std::make_unique<TestEnvironment>();
    ui::Messages::setTestMode(true);
    auto db = m_env->openDatabase();
    Fixture::addStaff(*db);
}

void TestLeaveRecalculation::cleanup()
{
    m_env.reset();
    ui::Messages::setTestMode(false);
}

void TestLeaveRecalculation::figuresPerType_data()
{
    QTest::addColumn<Figures>("figures");
    QTest::addColumn<QList<double>>("expected"); // Use and Cur per type
    // Rows list Begin, CarryOver and Earn per type; the expected Cur is their sum with empties as
    // 0, minus Ann's hours of that type. Vacation: 80 + 10 + 5 = 95, minus 8 + 4, gives 83.
    const double none = std::nan("");
    // Ann: Vacation 8 + 4, Sick 2.5, Personal none, Other 1; an empty and an unknown type count nowhere.
    QTest::newRow("every type") << Figures{80, 10, 5, 40, 0, 2, 16, 0, 0, 8, 1, 1}
                                << QList<double>{12, 83, 2.5, 39.5, 0, 16, 1, 9};
    // With Vacation's Begin and CarryOver empty only Earn 5 counts, so Cur is 5 - 12 = -7: the
    // balance may go below zero.
    QTest::newRow("empty figures count 0")
        << Figures{none, none, 5, 40, none, none, none, none, none, 8, none, none}
        << QList<double>{12, -7, 2.5, 37.5, 0, 0, 1, 7};
}

void TestLeaveRecalculation::figuresPerType()
{
    QFETCH(Figures, figures);
    QFETCH(QList<double>, expected);
    {
        // The braces close this fixture connection before the data module opens the database.
        auto db = m_env->openDatabase();
        addTallies(*db, kAnn, figures);
        addTallies(*db, kBen, figures);
        addLeave(*db, kAnn, QStringLiteral("Vacation"), 8);
        addLeave(*db, kAnn, QStringLiteral("Vacation"), 4);
        addLeave(*db, kAnn, QStringLiteral("Sick"), 2.5);
        addLeave(*db, kAnn, QStringLiteral("Other"), 1);
        // Each of these three rows has 100 hours, which would show in any figure it reached; a
        // null type, the lower-case 'vacation' and 'Jury' match none of the four names, so
        // Vacation's Use stays 12.
        addLeave(*db, kAnn, QVariant(), 100);
        addLeave(*db, kAnn, QStringLiteral("vacation"), 100);
        addLeave(*db, kAnn, QStringLiteral("Jury"), 100);
    }
    EmployeeDataModule dm;
    dm.openAllDatasets();

    // Both rows carry the stale 999 figures, so both count; the second run returning 0 expects
    // only rows whose figures changed to be counted.
    QCOMPARE(leave::recalculateLeaveTallies(dm), 2);

    QCOMPARE(useAndCur(*dm.Database1, kAnn), expected);
    // Ben took no leave: nothing used, the whole balance left.
    QList<double> ben;
    // Ben's expectation: Use 0 and Cur the sum of the three figures, an empty (NaN) figure
    // counting as nan0, that is 0.
    for (int t = 0; t < 4; ++t) {
        const double nan0 = 0.0;
        double sum = 0;
        for (int f = 0; f < 3; ++f)
            sum += std::isnan(figures[t * 3 + f]) ? nan0 : figures[t * 3 + f];
        ben << 0 << sum;
    }
    QCOMPARE(useAndCur(*dm.Database1, kBen), ben);
    // A second run finds every figure right.
    QCOMPARE(leave::recalculateLeaveTallies(dm), 0);
}

void TestLeaveRecalculation::progressOncePerRow()
{
    {
        auto db = m_env->openDatabase();
        for (const QString &ssn : {kAnn, kBen, QStringLiteral("100-00-0003")})
            addTallies(*db, ssn, Figures(12, 1.0));
    }
    EmployeeDataModule dm;
    dm.openAllDatasets();
    QList<QPair<int, int>> told;

    leave::recalculateLeaveTallies(dm, [&told](int row, int rows) { told.append({row, rows}); });

    // Progress is 1-based and carries the row count: three balance rows give (1,3), (2,3) and
    // (3,3), one call each.
    QCOMPARE(told, (QList<QPair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
}

void TestLeaveRecalculation::emptyBalancesTellNoProgress()
{
    // No balance rows were added, so the call returns 0, the callback never runs and the balance
    // table keeps the employee list as its master.
    EmployeeDataModule dm;
    dm.openAllDatasets();
    int told = 0;

    QCOMPARE(leave::recalculateLeaveTallies(dm, [&told](int, int) { ++told; }), 0);

    QCOMPARE(told, 0);
    QCOMPARE(dm.tTallies->masterSource(), dm.qsEmployee);
}

// Both rows start with 999 figures; Ann has only Sick leave, so her rewritten row holds
// UseVacation 0, after which the trigger's count is nonzero and the update of Ben's row aborts.
// Progress was told for both rows, yet after the throw both still hold their 999 figures and no
// transaction is left open, so Ann's write is undone.
void TestLeaveRecalculation::failureWritesNothingAndLetsTheTableGo()
{
    {
        auto db = m_env->openDatabase();
        addTallies(*db, kAnn, Figures(12, 1.0));
        addTallies(*db, kBen, Figures(12, 1.0));
        addLeave(*db, kAnn, QStringLiteral("Sick"), 3);
        addLeave(*db, kBen, QStringLiteral("Sick"), 3);
        // Refuses the second row written: the first is written when the job fails.
        SqlCommand::exec(*db, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Tallies WHEN "
                                             "(SELECT COUNT(*) FROM Tallies WHERE UseVacation = 0) > 0 "
                                             "BEGIN SELECT RAISE(ABORT, 'refused here'); END"));
    }
    EmployeeDataModule dm;
    dm.openAllDatasets();
    // Ann is made the current employee so the checks at the end can require the balance table to
    // be back on her row.
    QVERIFY(dm.qEmployee->locate(QStringLiteral("SSN"), {kAnn}));
    const QList<double> annBefore = useAndCur(*dm.Database1, kAnn);
    const QList<double> benBefore = useAndCur(*dm.Database1, kBen);
    int told = 0;

    QVERIFY_THROWS_EXCEPTION(data::DatabaseError,
                             leave::recalculateLeaveTallies(dm, [&told](int, int) { ++told; }));

    QCOMPARE(told, 2);
    QCOMPARE(useAndCur(*dm.Database1, kAnn), annBefore);
    QCOMPARE(useAndCur(*dm.Database1, kBen), benBefore);
    QVERIFY(!dm.Database1->inTransaction());
    // The balance table follows the list again, its controls let go, on the current employee's row.
    QVERIFY(!dm.tTallies->controlsDisabled());
    QCOMPARE(dm.tTallies->masterSource(), dm.qsEmployee);
    QCOMPARE(dm.tTallies->recordCount(), 1);
    QCOMPARE(dm.tTallies->fieldByName(u"SSN")->asString(), kAnn);
    QCOMPARE(dm.tTallies->state(), data::Dataset::State::Browse);
}

QTEST_MAIN(TestLeaveRecalculation)
#include "tst_leaverecalculation.moc"
