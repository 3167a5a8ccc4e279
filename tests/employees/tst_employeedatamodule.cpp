// The shared data module: its datasets in creation order, the key memory, the employee query's update
// statements and update-error handling, the exclusive open at creation and the switch to the samples.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/data/KeyMemory.h"
#include "platform/data/RowReader.h"
#include "platform/data/SqlCommand.h"
#include "platform/ui/Messages.h"

#include <QTest>

using namespace kodal::employees;
using namespace kodal::data;
using kodal::ui::Messages;
using kodal::test::Fixture;
using kodal::test::TestEnvironment;

class TestTdmMaster : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void datasetsInCreationOrder();
    void detailsFollowEmployeeQuery();
    void keyMemory_data();
    void keyMemory();
    void updateStatementsKeepEveryColumn();
    void employeeSaveKeepsTheStoredIncentive();
    void updateErrorShowsMessageAndAborts();
    void creationRefusedWhileUserInfoIsHeld();
    void unusableDatabaseFileIsRefused();
    void aliasSwitchReopensOnSamples();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EmployeeDataModule> m_dm;
};

void TestTdmMaster::init()
{
    m_env = std::make_unique<TestEnvironment>();
    Messages::setTestMode(true);
    {
        auto db = m_env->openDatabase();
        Fixture::addStaff(*db);
    }
    m_dm = std::make_unique<EmployeeDataModule>();
}

void TestTdmMaster::cleanup()
{
    m_dm.reset();
    m_env.reset();
    Messages::setTestMode(false);
}

void TestTdmMaster::datasetsInCreationOrder()
{
    QStringList names;
    for (Dataset *ds : m_dm->datasets())
        names << ds->name();
    const QStringList expected = {"tLeaveDetails", "tReviews", "tReporting", "tOrganization", "tBenefits",
                                  "tWages", "tPropertyDetails", "tProperty", "tTallies", "tLookups",
                                  "tEducation", "tLicenses", "tLocations", "tContacts", "tTrainingDetails",
                                  "tTraining", "tLeaveRules", "qEmployee", "Table1", "tBenefitDetails",
                                  "tIncentives"};
    QCOMPARE(names, expected);
    m_dm->OpenAllDatasets();
    QStringList open;
    for (Dataset *ds : m_dm->Database1->openDatasets())
        open << ds->name();
    QCOMPARE(open, expected);
}

void TestTdmMaster::detailsFollowEmployeeQuery()
{
    m_dm->OpenAllDatasets();
    QVERIFY(m_dm->qEmployee->locate(QStringLiteral("SSN"), {QStringLiteral("100-00-0001")}));
    QCOMPARE(m_dm->tOrganization->recordCount(), 3);
    QCOMPARE(m_dm->tOrganization->fieldByName(u"Department")->asString(), QStringLiteral("Sales"));
    m_dm->qEmployee->first();
    QCOMPARE(m_dm->tOrganization->recordCount(), 1);
}

void TestTdmMaster::keyMemory_data()
{
    QTest::addColumn<QString>("ssn");
    QTest::addColumn<QString>("oldEmployeeId");
    QTest::newRow("with ID") << "100-00-0002" << "E2";
    QTest::newRow("empty ID clears the memory") << "100-00-0009" << "";
}

void TestTdmMaster::keyMemory()
{
    QFETCH(QString, ssn);
    SqlCommand::exec(*m_dm->Database1, QStringLiteral("INSERT INTO Employee (SSN, LastFirstName) VALUES (?, ?)"),
                     {QStringLiteral("100-00-0009"), QStringLiteral("Zed, Al")});
    m_dm->OpenAllDatasets();
    // A value remembered from an earlier edit must not stand in for this employee's.
    OldEmployeeID = QStringLiteral("E5");
    QVERIFY(m_dm->qEmployee->locate(QStringLiteral("SSN"), {ssn}));
    m_dm->qEmployee->edit();
    QCOMPARE(OldSSN, ssn);
    QTEST(OldEmployeeID, "oldEmployeeId");
    m_dm->qEmployee->cancel();

    m_dm->tLocations->append();
    m_dm->tLocations->fieldByName(u"LocationName")->setValue(QStringLiteral("North Office"));
    m_dm->tLocations->post();
    m_dm->tLocations->edit();
    QCOMPARE(OldLocationName, QStringLiteral("North Office"));
}

void TestTdmMaster::updateStatementsKeepEveryColumn()
{
    m_dm->OpenAllDatasets();
    Query &q = *m_dm->qEmployee;
    QVERIFY(q.locate(QStringLiteral("SSN"), {QStringLiteral("100-00-0003")}));
    q.edit();
    q.fieldByName(u"DOB")->setAsString(QStringLiteral("2/14/1970"));
    q.fieldByName(u"PayRate")->setValue(21.456);
    q.fieldByName(u"UserFld8")->setAsString(QStringLiteral("12/31/2030"));
    q.fieldByName(u"SSN")->setValue(QStringLiteral("100-00-0033"));
    q.post();
    m_dm->Database1->applyUpdates({&q});
    // Read as stored, around the field types: the text of the dates and the rounded rate.
    const QList<QVariantHash> stored = SqlCommand::rows(
        *m_dm->Database1,
        QStringLiteral(
            "SELECT DOB || '' AS d, PayRate + 0 AS r, UserFld8 || '' AS u, Department || '' AS dep "
            "FROM Employee WHERE SSN = ?"),
        {QStringLiteral("100-00-0033")});
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().value(QStringLiteral("d")).toString(), QStringLiteral("1970-02-14"));
    QCOMPARE(stored.first().value(QStringLiteral("r")).toDouble(), 21.46);
    QCOMPARE(stored.first().value(QStringLiteral("u")).toString(), QStringLiteral("2030-12-31"));
    QCOMPARE(stored.first().value(QStringLiteral("dep")).toString(), QStringLiteral("sales"));
}

// No window writes the incentive: saving an employee read before one was stored keeps the stored one.
void TestTdmMaster::employeeSaveKeepsTheStoredIncentive()
{
    m_dm->OpenAllDatasets();
    Query &q = *m_dm->qEmployee;
    QVERIFY(q.locate(QStringLiteral("SSN"), {QStringLiteral("100-00-0003")}));
    q.edit();
    q.fieldByName(u"FirstName")->setValue(QStringLiteral("Cleo"));
    q.post();
    SqlCommand::exec(*m_dm->Database1, QStringLiteral("UPDATE Employee SET PayIncentive = ? WHERE SSN = ?"),
                     {125.5, QStringLiteral("100-00-0003")});
    m_dm->Database1->applyUpdates({&q});
    const QList<QVariantHash> stored = SqlCommand::rows(
        *m_dm->Database1, QStringLiteral("SELECT FirstName, PayIncentive FROM Employee WHERE SSN = ?"),
        {QStringLiteral("100-00-0003")});
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().value(QStringLiteral("FirstName")).toString(), QStringLiteral("Cleo"));
    QCOMPARE(stored.first().value(QStringLiteral("PayIncentive")).toDouble(), 125.5);
}

void TestTdmMaster::updateErrorShowsMessageAndAborts()
{
    m_dm->OpenAllDatasets();
    Query &q = *m_dm->qEmployee;
    q.first();
    q.edit();
    q.fieldByName(u"FirstName")->setValue(QStringLiteral("Bert"));
    q.post();
    q.append();
    q.fieldByName(u"SSN")->setValue(QStringLiteral("100-00-0001")); // taken
    q.post();
    QVERIFY_THROWS_EXCEPTION(Abort, m_dm->Database1->applyUpdates({&q}));
    const auto shown = Messages::shown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().text.contains(QLatin1String("UNIQUE")), qPrintable(shown.first().text));
    QCOMPARE(shown.first().type, kodal::ui::MessageType::Information);
    QVERIFY(q.updatesPending());
    QCOMPARE(SqlCommand::scalar(*m_dm->Database1, QStringLiteral("SELECT FirstName FROM Employee WHERE SSN = ?"),
                                {QStringLiteral("100-00-0002")})
                 .toString(),
             QStringLiteral("Ben"));
}

void TestTdmMaster::creationRefusedWhileUserInfoIsHeld()
{
    QVERIFY(m_dm->DMfrmCreate());
    // Another copy of the program holds the per-user information table.
    auto other = m_env->openDatabase();
    Table held;
    held.setDatabase(other.get());
    held.setTableName(QStringLiteral("Ucs_userinfo"));
    held.open();
    QVERIFY(!m_dm->DMfrmCreate());
    const auto shown = Messages::shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().type, kodal::ui::MessageType::Error);
    QCOMPARE(shown.first().text, QStringLiteral("Kodal Update cannot be performed while another\nuser is accessing "
                                                 "the Kodal system.\n\nPlease close all Kodal users and try again."));
}

void TestTdmMaster::unusableDatabaseFileIsRefused()
{
    m_dm.reset();
    QVERIFY(QFile::remove(m_env->path(QStringLiteral("Data/Kodal.sqlite"))));
    QFile garbage(m_env->path(QStringLiteral("Data/Kodal.sqlite")));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a database at all, just some words");
    garbage.close();
    EmployeeDataModule *dm = nullptr;
    QVERIFY_THROWS_EXCEPTION(DatabaseError, dm = new EmployeeDataModule());
    Q_UNUSED(dm);
}

void TestTdmMaster::aliasSwitchReopensOnSamples()
{
    m_dm->OpenAllDatasets();
    QCOMPARE(m_dm->qEmployee->recordCount(), 5);
    m_dm->Database1->close();
    m_dm->Database1->setAliasName(QStringLiteral("KodalSamples"));
    m_dm->Database1->open();
    for (Dataset *ds : m_dm->datasets())
        QVERIFY(!ds->isActive());
    m_dm->OpenAllDatasets();
    QCOMPARE(m_dm->qEmployee->recordCount(), 0);
}

QTEST_MAIN(TestTdmMaster)
#include "tst_employeedatamodule.moc"
