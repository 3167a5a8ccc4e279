// The training step of a training row's Apply: the type looked up by group and name, the renewal date by
// months of 30.5 days, the pay shares and required hours taken from the type, and a type that is gone
// refused by name.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/rules/TrainingRules.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/Table.h"
#include "platform/ui/Messages.h"

#include <QTest>

using namespace kodal;
using namespace kodal::employees;
using data::SqlCommand;
using test::Fixture;
using test::TestEnvironment;

namespace {

// A group name with double quotes, stored as a real training group. Lookups must match it as
// written.
const QString kQuotedGroup = QStringLiteral("Safety \"Level 2\"");

// Parses an ISO date; text that is not an ISO date gives an invalid QDate.
QDate day(const char *iso)
{
    return QDate::fromString(QLatin1String(iso), Qt::ISODate);
}

} // namespace

class TestTrainingRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void renewalDate_data();
    void renewalDate();
    void lookups_data();
    void lookups();
    void completeRow_data();
    void completeRow();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EmployeeDataModule> m_dm;
};

void TestTrainingRules::init()
{
    m_env = std::make_unique<TestEnvironment>();
    ui::Messages::setTestMode(true);
    {
        auto db = m_env->openDatabase();
        Fixture::addStaff(*db);
        // Group, name, required hours, employee's and employer's pay, renewal months.
        const QList<QVariantList> types{
            {"Safety", "First Aid", 8, 25, 50, 12}, {"Safety", "Forklift", 16, 0, 120, 0},
            {kQuotedGroup, "Fire", 4, 10, 20, 1},   {"Office", "Excel", 6, 0, 30, 0},
            {"Office", "EXCEL", 3, 5, 5, 2},        {"Ofis", "Ünterweisung", 2, 0, 0, 0}};
        // Office holds Excel and EXCEL, names that differ only in case. Ofis holds an accented
        // name, so case folding beyond ASCII is tested. There are six rows, and lookups and
        // completeRow both check at their end that the count is unchanged.
        for (const QVariantList &t : types)
            SqlCommand::exec(
                *db,
                QStringLiteral("INSERT INTO Training (GroupName, TrainingName, RequiredHours, "
                               "EmployeePay, EmployerPay, RenewPeriod) VALUES (?, ?, ?, ?, ?, ?)"),
                t);
    }
    m_dm = std::make_unique<EmployeeDataModule>();
    m_dm->openAllDatasets();
    // The employee under whom completeRow later finds its posted row by SSN.
    QVERIFY(m_dm->qEmployee->locate(QStringLiteral("SSN"), {QStringLiteral("100-00-0001")}));
}

void TestTrainingRules::cleanup()
{
    m_dm.reset();
    m_env.reset();
    ui::Messages::setTestMode(false);
}

void TestTrainingRules::renewalDate_data()
{
    QTest::addColumn<QDate>("completion");
    QTest::addColumn<int>("months");
    QTest::addColumn<QDate>("renewal"); // invalid: none
    // A month counts as 30.5 days with the half dropped: 12 gives 366 days, so 2000-01-01 becomes
    // 2001-01-01 across the leap year.
    QTest::newRow("12 months is 366 days") << day("2000-01-01") << 12 << day("2001-01-01");
    QTest::newRow("1 month is 30 days") << day("2000-01-01") << 1 << day("2000-01-31");
    QTest::newRow("2 months are 61 days") << day("2000-01-01") << 2 << day("2000-03-02");
    QTest::newRow("24 months are 732 days") << day("2000-01-01") << 24 << day("2002-01-02");
    QTest::newRow("month end into a leap February") << day("2000-01-31") << 1 << day("2000-03-01");
    QTest::newRow("month end into a short February") << day("2001-01-31") << 1 << day("2001-03-02");
    // 3 months make 91.5 days, cut to 91: 1999-12-31 plus 91 is 2000-03-31.
    QTest::newRow("year end, odd months") << day("1999-12-31") << 3 << day("2000-03-31");
    // 366 days from 2000-02-29 reach 2001-03-01, because 2001 has no February 29.
    QTest::newRow("leap day plus a year") << day("2000-02-29") << 12 << day("2001-03-01");
    // Zero or negative months, or an invalid completion date, give an invalid date, meaning no
    // renewal.
    QTest::newRow("not renewed") << day("2000-01-01") << 0 << QDate();
    QTest::newRow("negative months") << day("2000-01-01") << -3 << QDate();
    QTest::newRow("no completion date") << QDate() << 12 << QDate();
}

void TestTrainingRules::renewalDate()
{
    QFETCH(QDate, completion);
    QFETCH(int, months);
    QTEST(kodal::employees::renewalDate(completion, months), "renewal");
}

void TestTrainingRules::lookups_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("names"); // of the group
    QTest::addColumn<QString>("found");     // "group/name" of the type found; empty: none
    // The found type's required hours, compared only when a type is found.
    QTest::addColumn<double>("hours");
    QTest::newRow("exact") << "Safety"
                           << "First Aid" << QStringList{"First Aid", "Forklift"} << "Safety/First Aid"
                           << 8.0;
    // Group and name both match regardless of case.
    QTest::newRow("other case") << "SAFETY"
                                << "first aid" << QStringList{"First Aid", "Forklift"} << "Safety/First Aid"
                                << 8.0;
    // When Excel and EXCEL both exist in Office, the exact spelling wins over a match that ignores
    // case. "office"/"Excel" therefore finds Excel with 6 hours, not EXCEL with 3.
    QTest::newRow("two spellings: the exact one")
        << "Office"
        << "EXCEL" << QStringList{"EXCEL", "Excel"} << "Office/EXCEL" << 3.0;
    QTest::newRow("two spellings: the other exact one")
        << "office"
        << "Excel" << QStringList{"EXCEL", "Excel"} << "Office/Excel" << 6.0;
    QTest::newRow("double quotes in the group")
        << kQuotedGroup << "Fire" << QStringList{"Fire"} << kQuotedGroup + "/Fire" << 4.0;
    QTest::newRow("accented name") << "Ofis"
                                   << "Ünterweisung" << QStringList{"Ünterweisung"} << "Ofis/Ünterweisung"
                                   << 2.0;
    // Case folding covers Ü/ü as well as ASCII letters.
    QTest::newRow("accented name in another case")
        << "OFIS"
        << "üNTERWEISUNG" << QStringList{"Ünterweisung"} << "Ofis/Ünterweisung" << 2.0;
    // A name that exists only in another group finds nothing, while Office's names are still
    // listed.
    QTest::newRow("name of another group") << "Office"
                                           << "Forklift" << QStringList{"EXCEL", "Excel"} << "" << 0.0;
    // Quotes, SQL text, column names and empty strings must find no names and no type.
    QTest::newRow("quote injection") << "x' OR '1'='1"
                                     << "x' OR '1'='1" << QStringList{} << "" << 0.0;
    QTest::newRow("double-quote injection") << "Safety\" OR \"1\"=\"1"
                                            << "First Aid\" OR \"\"=\"" << QStringList{} << "" << 0.0;
    QTest::newRow("spelled like the columns") << "GroupName"
                                              << "TrainingName" << QStringList{} << "" << 0.0;
    QTest::newRow("empty") << ""
                           << "" << QStringList{} << "" << 0.0;
}

void TestTrainingRules::lookups()
{
    QFETCH(QString, group);
    QFETCH(QString, name);
    QFETCH(QString, found);
    // The group is matched regardless of case here too: "SAFETY" lists Safety's two names.
    QTEST(trainingNames(*m_dm->Database1, group), "names");
    const std::optional<TrainingType> type = findTrainingType(*m_dm->Database1, group, name);
    QCOMPARE(type ? type->groupName + QLatin1Char('/') + type->trainingName : QString(), found);
    if (type)
        QTEST(type->requiredHours, "hours");
    // Does not depend on the row: the four distinct groups, in this order.
    QCOMPARE(trainingGroups(*m_dm->Database1), (QStringList{"Office", "Ofis", "Safety", kQuotedGroup}));
    QCOMPARE(SqlCommand::scalar(*m_dm->Database1, QStringLiteral("SELECT COUNT(*) FROM Training")).toInt(),
             6);
}

void TestTrainingRules::completeRow_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("name");
    // A QVariant, so a null "no hours" can be told apart from 0.0.
    QTest::addColumn<QVariant>("hoursEntered");
    QTest::addColumn<QString>("refusedAt"); // the column refused; empty: completed
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<double>("hours");
    QTest::addColumn<QDate>("renewal");
    QTest::addColumn<double>("employeePay");
    QTest::addColumn<double>("employerPay");
    // Completed on 1/31/2000; the row came in with 5 hours of pay each and a renewal date of 1/1/1999.
    QTest::newRow("hours entered are kept") << "Safety"
                                            << "First Aid" << QVariant(8.5) << ""
                                            << "First Aid" << 8.5 << day("2001-01-31") << 25.0 << 50.0;
    // Zero hours count as none, so First Aid's required 8 is taken. Its 12-month renewal gives
    // 2000-01-31 plus 366 days, which is 2001-01-31, and the pays 25 and 50 replace the 5s.
    QTest::newRow("0 hours take the required") << "Safety"
                                               << "First Aid" << QVariant(0.0) << ""
                                               << "First Aid" << 8.0 << day("2001-01-31") << 25.0 << 50.0;
    // Fire renews after one month of 30 days: 2000-01-31 becomes 2000-03-01.
    QTest::newRow("no hours take the required") << kQuotedGroup << "Fire" << QVariant() << ""
                                                << "Fire" << 4.0 << day("2000-03-01") << 10.0 << 20.0;
    // A renewal period of 0 clears the 1999 renewal date instead of keeping it.
    QTest::newRow("not renewed: the old renewal date goes") << "Safety"
                                                            << "Forklift" << QVariant(3.0) << ""
                                                            << "Forklift" << 3.0 << QDate() << 0.0 << 120.0;
    // The stored name takes the type's spelling, not what was typed.
    QTest::newRow("typed in another case: the type's spelling")
        << "safety"
        << "FIRST AID" << QVariant(1.0) << ""
        << "First Aid" << 1.0 << day("2001-01-31") << 25.0 << 50.0;
    // A refused row keeps what was typed, the 1999 date and both 5.0 pays: nothing from any type
    // is applied.
    QTest::newRow("name gone from its group") << "Safety"
                                              << "Crane" << QVariant(0.0) << "TrainingName"
                                              << "Crane" << 0.0 << day("1999-01-01") << 5.0 << 5.0;
    // With the group missing, the refusal points at GroupName.
    QTest::newRow("group gone") << "Welding"
                                << "Arc" << QVariant(2.0) << "GroupName"
                                << "Arc" << 2.0 << day("1999-01-01") << 5.0 << 5.0;
    // The name is refused as data and the Training table keeps all six rows.
    QTest::newRow("hostile name") << "Safety"
                                  << "x'); DELETE FROM Training; --" << QVariant(0.0) << "TrainingName"
                                  << "x'); DELETE FROM Training; --" << 0.0 << day("1999-01-01") << 5.0
                                  << 5.0;
}

void TestTrainingRules::completeRow()
{
    QFETCH(QString, group);
    QFETCH(QString, name);
    QFETCH(QVariant, hoursEntered);
    QFETCH(QString, refusedAt);
    // The new row starts with 5.0 pays and a 1999 renewal date, so the checks show what
    // completeTrainingRow overwrites.
    data::Table &row = *m_dm->tTrainingDetails;
    row.append();
    row.fieldByName(u"CompletionDate")->setValue(day("2000-01-31"));
    row.fieldByName(u"GroupName")->setValue(group);
    row.fieldByName(u"TrainingName")->setValue(name);
    row.fieldByName(u"NumHours")->setValue(hoursEntered);
    row.fieldByName(u"RenewalDate")->setValue(day("1999-01-01"));
    row.fieldByName(u"EmployeePay")->setValue(5.0);
    row.fieldByName(u"EmployerPay")->setValue(5.0);

    const Refusal refusal = completeTrainingRow(*m_dm);
    // The refused column must match refusedAt, and both are empty when the row is completed.
    QCOMPARE(refusal ? refusal->column : QString(), refusedAt);
    if (refusal) {
        // The note names what the user typed, so it can be found and chosen again.
        const QString named = refusedAt == QLatin1String("GroupName") ? group : name;
        QVERIFY2(refusal->message.contains(QLatin1Char('"') + named + QLatin1Char('"')),
                 qPrintable(refusal->message));
    }
    // The row stays in Insert state after both outcomes; only an accepted row is posted below.
    QCOMPARE(row.state(), data::Dataset::State::Insert);
    QTEST(row.fieldByName(u"TrainingName")->asString(), "storedName");
    QTEST(row.fieldByName(u"NumHours")->asFloat(), "hours");
    QTEST(row.fieldByName(u"RenewalDate")->asDate(), "renewal");
    QTEST(row.fieldByName(u"EmployeePay")->asFloat(), "employeePay");
    QTEST(row.fieldByName(u"EmployerPay")->asFloat(), "employerPay");
    if (!refusal) {
        row.post();
        // The stored group is compared with the typed one regardless of case; which spelling was
        // stored is not checked.
        QCOMPARE(SqlCommand::scalar(*m_dm->Database1,
                                    QStringLiteral("SELECT GroupName FROM TrainingDetails WHERE SSN = ?"),
                                    {QStringLiteral("100-00-0001")})
                     .toString()
                     .compare(group, Qt::CaseInsensitive),
                 0);
    }
    // The Training table still holds the six types from init.
    QCOMPARE(SqlCommand::scalar(*m_dm->Database1, QStringLiteral("SELECT COUNT(*) FROM Training")).toInt(),
             6);
}

QTEST_MAIN(TestTrainingRules)
#include "tst_trainingrules.moc"
