// The rules of a benefit plan without its windows: the pay types a list of eligible types admits, and the
// rename of a plan carried into the elections and COBRA payments.
#include "TestEnvironment.h"

#include "company/BenefitPlanRules.h"
#include "platform/data/SqlCommand.h"

#include <QTest>

using namespace kodal;
using kodal::company::payTypeFlags;
using kodal::test::TestEnvironment;

// Checks two rules without any window: payTypeFlags, which turns an eligible-types text into
// hourly and salaried flags, and carryPlanRename, which writes a plan's new type and name into its
// BenefitDetails and CobraPayments rows. The flags test calls the function directly. The rename
// test runs on a database opened from a TestEnvironment and reads the rows back by SQL.
class TestBenefitPlanRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void flagsOfEligibleTypes_data();
    void flagsOfEligibleTypes();
    void renameCarriedByPlanKey_data();
    void renameCarriedByPlanKey();
};

void TestBenefitPlanRules::flagsOfEligibleTypes_data()
{
    QTest::addColumn<QString>("types");
    QTest::addColumn<bool>("hourly");
    QTest::addColumn<bool>("salaried");
    QTest::newRow("hourly") << "Hourly" << true << false;
    QTest::newRow("salaried") << "Salaried" << false << true;
    QTest::newRow("both") << "Hourly and Salaried" << true << true;
    QTest::newRow("none") << "none" << false << false;
    // A blank text and a null one give the same result, with both flags false.
    QTest::newRow("blank clears both") << "" << false << false;
    QTest::newRow("null clears both") << QString() << false << false;
    // Blanks around a known phrase are ignored.
    QTest::newRow("stray blanks") << " Salaried " << false << true;
    // Text that is not one of the known phrases admits nothing, even though it begins with
    // "Hourly".
    QTest::newRow("unknown text") << "Hourly or not" << false << false;
}

void TestBenefitPlanRules::flagsOfEligibleTypes()
{
    QFETCH(QString, types);
    const company::PayTypeFlags flags = payTypeFlags(types);
    QTEST(flags.hourly, "hourly");
    QTEST(flags.salaried, "salaried");
}

void TestBenefitPlanRules::renameCarriedByPlanKey_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Dental"
                           << "Gold";
    // Each row writes a type and a name that must land in the rows verbatim, whether they contain
    // quotes, a column's name or statement text.
    QTest::newRow("double quote") << "Dental \"Plus\""
                                  << "Gold\"";
    QTest::newRow("single quote") << "Dentist's"
                                  << "O'Brien Plan";
    QTest::newRow("a column's name") << "PlanType"
                                     << "PlanName";
    QTest::newRow("statement text") << "x\"; DELETE FROM BenefitDetails; --"
                                    << "'); DROP TABLE Benefits; --";
}

void TestBenefitPlanRules::renameCarriedByPlanKey()
{
    QFETCH(QString, type);
    QFETCH(QString, name);
    TestEnvironment env;
    auto db = env.openDatabase();
    const auto exec = [&](const QString &sql) { data::SqlCommand::exec(*db, sql); };
    // Plan 7 is renamed. Plan 8 has the same old type and name; a stale election of plan 7 carries another
    // name: matching by the plan's key, not by its names, renames exactly plan 7's rows.
    exec(QStringLiteral("INSERT INTO BenefitDetails (SSN, PlanID, PlanType, PlanName) VALUES "
                        "('111', 7, 'Medical', 'Basic'), ('222', 7, 'Medical', 'Basic'), "
                        "('333', 7, 'Old', 'Stale'), ('111', 8, 'Medical', 'Basic')"));
    exec(
        QStringLiteral("INSERT INTO CobraPayments (SSN, PlanID, PlanType, PlanName, Payment_Date, Plan_Name) "
                       "VALUES ('111', 7, 'Medical', 'Basic', '2024-01-01', 'Basic'), "
                       "('111', 8, 'Medical', 'Basic', '2024-01-01', 'Basic')"));

    // Four rows change: plan 7's three elections, the stale one included, and its one COBRA
    // payment; plan 8's two rows are not counted.
    QCOMPARE(company::carryPlanRename(*db, 7, type, name), 4);

    // Reads the type and name of one plan's rows, with the plan ID bound as a parameter and the
    // rows ordered by SSN.
    const auto names = [&](const char *table, int planId) {
        QStringList found;
        for (const QVariantHash &row : data::SqlCommand::rows(
                 *db,
                 QStringLiteral("SELECT PlanType, PlanName FROM %1 WHERE PlanID = ? ORDER BY SSN")
                     .arg(QLatin1String(table)),
                 {planId}))
            found.append(row.value(QStringLiteral("PlanType")).toString() + u'|' +
                         row.value(QStringLiteral("PlanName")).toString());
        return found;
    };
    const QString renamed = type + u'|' + name;
    QCOMPARE(names("BenefitDetails", 7), QStringList({renamed, renamed, renamed}));
    QCOMPARE(names("BenefitDetails", 8), QStringList{QStringLiteral("Medical|Basic")});
    QCOMPARE(names("CobraPayments", 7), QStringList{renamed});
    QCOMPARE(names("CobraPayments", 8), QStringList{QStringLiteral("Medical|Basic")});
    // The Benefits table still exists and is still empty, so the rename wrote no plan row.
    QCOMPARE(data::SqlCommand::scalar(*db, QStringLiteral("SELECT COUNT(*) FROM Benefits")).toInt(), 0);
}

QTEST_MAIN(TestBenefitPlanRules)
#include "tst_benefitplanrules.moc"
