// The shared data module: its datasets opened in creation order, the key memory, the employee query's update
// statements and update-error handling, the exclusive open at creation and the switch to the samples.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/data/KeyMemory.h"
#include "platform/data/RowReader.h"
#include "platform/data/SqlCommand.h"
#include "platform/ui/Messages.h"

#include <QSignalSpy>
#include <QTest>

using namespace kodal::employees;
using namespace kodal::data;
using kodal::ui::Messages;
using kodal::test::Fixture;
using kodal::test::TestEnvironment;

// Each slot gets a fresh environment and a fresh module through init() and cleanup(), so no slot
// sees rows or remembered keys left by another.
class TestTdmMaster : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void datasetsOpenInCreationOrder();
    void detailsFollowEmployeeQuery();
    void keyMemory_data();
    void keyMemory();
    void keyMemoryOfEachEditedTable_data();
    void keyMemoryOfEachEditedTable();
    void updateStatementsKeepEveryColumn();
    void employeeSaveKeepsTheStoredIncentive();
    void updateErrorShowsMessageAndAborts();
    void windowListenersLeaveTheModulesOwn();
    void creationRefusedWhileUserInfoIsHeld();
    void unusableDatabaseFileIsRefused();
    void aliasSwitchReopensOnSamples();

private:
    // Holds the test database file; it is released in cleanup() only after the module that uses
    // it.
    std::unique_ptr<TestEnvironment> m_env;
    // The module under test, built in init() after the fixture rows are already stored.
    std::unique_ptr<EmployeeDataModule> m_dm;
};

void TestTdmMaster::init()
{
    m_env = std::make_unique<TestEnvironment>();
    // Test mode lets the slots read back what would have been shown through Messages::shown()
    // instead of opening dialogs.
    Messages::setTestMode(true);
    {
        // The block ends this connection before the module is created and opens the same database
        // on its own.
        auto db = m_env->openDatabase();
        Fixture::addStaff(*db);
    }
    m_dm = std::make_unique<EmployeeDataModule>();
}

void TestTdmMaster::cleanup()
{
    // The module goes first because its datasets still work on the environment's database until it
    // is destroyed.
    m_dm.reset();
    m_env.reset();
    Messages::setTestMode(false);
}

// Opening all the module's datasets opens every one of them, in the module's creation order: the database
// lists its open datasets in opening order and closes them the other way round.
void TestTdmMaster::datasetsOpenInCreationOrder()
{
    // Turns a dataset list into object names, so orders and duplicates can be compared as plain
    // strings.
    const auto names = [](const QList<Dataset *> &datasets) {
        QStringList list;
        for (const Dataset *ds : datasets)
            list.append(ds->objectName());
        return list;
    };
    // datasets() must name every direct child dataset exactly once: same count, and each child
    // name appears one time.
    const QStringList created = names(m_dm->datasets());
    const QStringList children = names(m_dm->findChildren<Dataset *>(Qt::FindDirectChildrenOnly));
    QCOMPARE(created.size(), children.size());
    for (const QString &name : children)
        QVERIFY2(created.count(name) == 1, qPrintable(name));

    m_dm->openAllDatasets();
    // Equal lists prove that opening follows the order of datasets(), since the database lists
    // open datasets in opening order.
    QCOMPARE(names(m_dm->Database1->openDatasets()), created);
}

// The organisation history follows the current employee: three rows for 100-00-0001, then one row
// once the query moves to its first row.
void TestTdmMaster::detailsFollowEmployeeQuery()
{
    m_dm->openAllDatasets();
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
    // Both rows start from the memory of E3's edit; 100-00-0009 is inserted without an EmployeeID,
    // so its edit must empty the remembered ID.
    QTest::newRow("with ID") << "100-00-0002" << "E2";
    QTest::newRow("empty ID clears the memory") << "100-00-0009" << "";
}

void TestTdmMaster::keyMemory()
{
    QFETCH(QString, ssn);
    SqlCommand::exec(*m_dm->Database1, QStringLiteral("INSERT INTO Employee (SSN, LastFirstName) VALUES (?, ?)"),
                     {QStringLiteral("100-00-0009"), QStringLiteral("Zed, Al")});
    m_dm->openAllDatasets();
    // A value remembered from an earlier edit must not stand in for this employee's.
    QVERIFY(m_dm->qEmployee->locate(QStringLiteral("SSN"), {QStringLiteral("100-00-0003")}));
    m_dm->qEmployee->edit();
    // Starting an edit is what fills the memory, here with the located employee's ID.
    QCOMPARE(m_dm->keyMemory().employeeId, QStringLiteral("E3"));
    m_dm->qEmployee->cancel();
    QVERIFY(m_dm->qEmployee->locate(QStringLiteral("SSN"), {ssn}));
    m_dm->qEmployee->edit();
    QCOMPARE(m_dm->keyMemory().ssn, ssn);
    QTEST(m_dm->keyMemory().employeeId, "oldEmployeeId");
    m_dm->qEmployee->cancel();

    // A location row is posted first, so the next edit begins on a stored row whose name the
    // memory should take.
    m_dm->tLocations->append();
    m_dm->tLocations->fieldByName(u"LocationName")->setValue(QStringLiteral("North Office"));
    m_dm->tLocations->post();
    m_dm->tLocations->edit();
    QCOMPARE(m_dm->keyMemory().locationName, QStringLiteral("North Office"));
}

void TestTdmMaster::keyMemoryOfEachEditedTable_data()
{
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QStringList>("fields"); // field=value, set before the row is posted
    QTest::addColumn<QStringList>("memory"); // the memory's keys of that table once the edit begins
    QTest::newRow("plan") << "tBenefits" << QStringList{"PlanType=Medical", "PlanName=Basic"}
                          << QStringList{"Medical", "Basic"};
    // Without a PlanType the remembered type is the empty string, not a value left from another
    // row.
    QTest::newRow("plan without a type")
        << "tBenefits" << QStringList{"PlanName=Basic"} << QStringList{"", "Basic"};
    QTest::newRow("property") << "tProperty" << QStringList{"PropertyID=P-7", "PropertyDescription=Laptop"}
                              << QStringList{"P-7", "Laptop"};
    QTest::newRow("location") << "tLocations" << QStringList{"LocationName=Depot"} << QStringList{"Depot"};
}

void TestTdmMaster::keyMemoryOfEachEditedTable()
{
    QFETCH(QString, dataset);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, memory);
    // Picks the memory fields that belong to the row's table; every dataset not named here is read
    // as tLocations.
    const auto keysOf = [&dataset](const KeyMemory &kept) {
        if (dataset == QLatin1String("tBenefits"))
            return QStringList{kept.planType, kept.planName};
        if (dataset == QLatin1String("tProperty"))
            return QStringList{kept.propertyId, kept.propertyDescription};
        return QStringList{kept.locationName};
    };
    m_dm->openAllDatasets();
    // The lookup is by object name, so the dataset column must hold the module's object names.
    auto *table = m_dm->findChild<Table *>(dataset);
    QVERIFY(table);
    table->append();
    // Each "field=value" pair is split at the first '=', for example "PlanType=Medical" sets
    // PlanType to Medical.
    for (const QString &pair : fields)
        table->fieldByName(pair.section(u'=', 0, 0))->setValue(pair.section(u'=', 1));
    table->post();

    // Another module on the same data keeps a memory of its own: an edit there leaves this one alone.
    EmployeeDataModule other;
    other.openAllDatasets();
    auto *same = other.findChild<Table *>(dataset);
    // The row is found in the other module by its first field, which the data rows all give a
    // value.
    QVERIFY(same->locate(fields.first().section(u'=', 0, 0), {fields.first().section(u'=', 1)}));
    same->edit();
    QCOMPARE(keysOf(other.keyMemory()), memory);
    // The empty list has one empty string per expected key, so the check holds whatever the table.
    QCOMPARE(keysOf(m_dm->keyMemory()), QStringList(memory.size(), QString()));
    same->cancel();

    table->edit();
    QCOMPARE(keysOf(m_dm->keyMemory()), memory);
    table->cancel();
}

// DOB is typed as 2/14/1970 and must be stored as 1970-02-14, and PayRate 21.456 as 21.46; the SSN
// itself changes, so the statement must find the row by its old key.
void TestTdmMaster::updateStatementsKeepEveryColumn()
{
    m_dm->openAllDatasets();
    Query &q = *m_dm->qEmployee;
    QVERIFY(q.locate(QStringLiteral("SSN"), {QStringLiteral("100-00-0003")}));
    q.edit();
    q.fieldByName(u"DOB")->setAsString(QStringLiteral("2/14/1970"));
    q.fieldByName(u"PayRate")->setValue(21.456);
    q.fieldByName(u"UserFld8")->setAsString(QStringLiteral("12/31/2030"));
    q.fieldByName(u"SSN")->setValue(QStringLiteral("100-00-0033"));
    q.post();
    // Until applyUpdates runs, the edit exists only in the query's pending updates.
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
    // Department was never touched, so the value from the fixture (lowercase) must survive the
    // update.
    QCOMPARE(stored.first().value(QStringLiteral("dep")).toString(), QStringLiteral("sales"));
}

// No window writes the incentive: saving an employee read before one was stored keeps the stored one.
void TestTdmMaster::employeeSaveKeepsTheStoredIncentive()
{
    m_dm->openAllDatasets();
    Query &q = *m_dm->qEmployee;
    QVERIFY(q.locate(QStringLiteral("SSN"), {QStringLiteral("100-00-0003")}));
    q.edit();
    q.fieldByName(u"FirstName")->setValue(QStringLiteral("Cleo"));
    q.post();
    // The incentive is written straight to the table after the query read the row, so only an
    // update that leaves the column out keeps 125.5.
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
    m_dm->openAllDatasets();
    Query &q = *m_dm->qEmployee;
    // The edited first row is 100-00-0002 in list order; the later check reads it back.
    q.first();
    q.edit();
    q.fieldByName(u"FirstName")->setValue(QStringLiteral("Bert"));
    q.post();
    q.append();
    q.fieldByName(u"SSN")->setValue(QStringLiteral("100-00-0001")); // taken
    // The second pending row breaks the unique SSN, so applying the batch must fail.
    q.post();
    QVERIFY_THROWS_EXCEPTION(Abort, m_dm->Database1->applyUpdates({&q}));
    const auto shown = Messages::shown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().text.contains(QLatin1String("UNIQUE")), qPrintable(shown.first().text));
    QCOMPARE(shown.first().type, kodal::ui::MessageType::Information);
    // After the failure both changes are still pending and the stored name stays Ben, not Bert:
    // the refused batch writes none of its rows.
    QVERIFY(q.updatesPending());
    QCOMPARE(SqlCommand::scalar(*m_dm->Database1, QStringLiteral("SELECT FirstName FROM Employee WHERE SSN = ?"),
                                {QStringLiteral("100-00-0002")})
                 .toString(),
             QStringLiteral("Ben"));
}

void TestTdmMaster::windowListenersLeaveTheModulesOwn()
{
    // A window follows the shared employee query with listeners of its own; the module's stay in force.
    QObject window;
    QStringList windowHeard;
    Query &q = *m_dm->qEmployee;
    // The window's listeners are added before opening, so opening and moving each count one
    // scroll.
    connect(&q, &Dataset::scrolled, &window, [&] { windowHeard << QStringLiteral("scrolled"); });
    const int id = q.beforeEdit().add([&](Dataset &) { windowHeard << QStringLiteral("beforeEdit"); });
    QSignalSpy moduleHeard(m_dm.get(), &EmployeeDataModule::employeeStateChanged);
    m_dm->openAllDatasets();
    q.next();
    q.edit();
    QCOMPARE(windowHeard, (QStringList{QStringLiteral("scrolled"), QStringLiteral("scrolled"),
                                       QStringLiteral("beforeEdit")}));
    // Three state changes of the module: opened on a row, moved by next(), went into edit.
    QCOMPARE(moduleHeard.count(), 3); // opened on a row, moved, went into edit
    // The module's display format is still set on the wages rate while the window listens too.
    QCOMPARE(m_dm->tWages->fieldByName(u"PayRate")->displayFormat(), QStringLiteral("$0.00"));
    q.cancel();
    // The id from add() removes only the window's listener; the next edit is heard by the module
    // alone, raising its count to 4.
    q.beforeEdit().remove(id);
    windowHeard.clear();
    q.edit();
    QCOMPARE(windowHeard, QStringList{});
    QCOMPARE(moduleHeard.count(), 4);
}

void TestTdmMaster::creationRefusedWhileUserInfoIsHeld()
{
    // Nobody else has the user table open yet, so the first claim succeeds.
    QVERIFY(m_dm->claimSecurityTable());
    // Another copy of the program holds the per-user information table.
    auto other = m_env->openDatabase();
    Table held;
    held.setDatabase(other.get());
    held.setTableName(QStringLiteral("Ucs_userinfo"));
    held.open();
    // The claim now fails and shows exactly one Error message with the fixed text below.
    QVERIFY(!m_dm->claimSecurityTable());
    const auto shown = Messages::shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().type, kodal::ui::MessageType::Error);
    QCOMPARE(shown.first().text, QStringLiteral("Kodal Update cannot be performed while another\nuser is accessing "
                                                 "the Kodal system.\n\nPlease close all Kodal users and try again."));
}

void TestTdmMaster::unusableDatabaseFileIsRefused()
{
    // The module is dropped first so the database file is no longer in use and can be removed.
    m_dm.reset();
    QVERIFY(QFile::remove(m_env->path(QStringLiteral("Data/Kodal.sqlite"))));
    QFile garbage(m_env->path(QStringLiteral("Data/Kodal.sqlite")));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a database at all, just some words");
    garbage.close();
    EmployeeDataModule *dm = nullptr;
    // Creating the module on a file that is no database must throw DatabaseError; dm is never
    // assigned and stays null.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, dm = new EmployeeDataModule());
    Q_UNUSED(dm);
}

void TestTdmMaster::aliasSwitchReopensOnSamples()
{
    m_dm->openAllDatasets();
    // Five employees come from the fixture in the normal database.
    QCOMPARE(m_dm->qEmployee->recordCount(), 5);
    m_dm->Database1->close();
    // Closing the database closes every dataset; after the switch to KodalSamples none is reopened
    // until openAllDatasets().
    m_dm->Database1->setAliasName(QStringLiteral("KodalSamples"));
    m_dm->Database1->open();
    for (Dataset *ds : m_dm->datasets())
        QVERIFY(!ds->isActive());
    m_dm->openAllDatasets();
    // The samples database holds no employee rows.
    QCOMPARE(m_dm->qEmployee->recordCount(), 0);
}

QTEST_MAIN(TestTdmMaster)
#include "tst_employeedatamodule.moc"
