// Deleting an employee: every row of it in every table that carries its SSN goes, in one transaction, and
// nothing of anybody else; any SSN text is only a value; a failure half-way leaves everything as it was.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/rules/EmployeeDelete.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/data/SqlCommand.h"
#include "platform/ui/Messages.h"

#include <QTest>

using namespace kodal;
using namespace kodal::employees;
using data::SqlCommand;
using kodal::test::Fixture;
using kodal::test::TestEnvironment;

namespace {

const QString kKept = QStringLiteral("100-00-0002");

// One row of the SSN in every table that carries one (the required columns of each filled; a row already
// there, such as the employee of the fixture, is kept).
void addRowsEverywhere(data::Database &db, const QString &ssn)
{
    for (const data::TableDef *table : data::SchemaCatalog::instance().tablesCarrying(u"SSN")) {
        QStringList columns{QStringLiteral("\"SSN\"")};
        QVariantList values{ssn};
        for (const data::ColumnDef &c : table->columns) {
            if (c.name == QLatin1String("SSN") || !(c.required || table->primaryKey.contains(c.name)))
                continue;
            columns.append(QLatin1Char('"') + c.name + QLatin1Char('"'));
            values.append(c.type == data::FieldType::Text ? QVariant(QStringLiteral("x")) : QVariant(1));
        }
        QStringList marks(values.size(), QStringLiteral("?"));
        SqlCommand::exec(db,
                         QStringLiteral("INSERT OR IGNORE INTO \"%1\" (%2) VALUES (%3)")
                             .arg(table->name, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                         values);
    }
}

// The tables holding rows of this SSN.
QStringList tablesHolding(data::Database &db, const QString &ssn)
{
    QStringList names;
    for (const data::TableDef *table : data::SchemaCatalog::instance().tablesCarrying(u"SSN")) {
        if (!SqlCommand::scalar(db, QStringLiteral("SELECT 1 FROM \"%1\" WHERE SSN = ?").arg(table->name),
                                {ssn})
                 .isNull())
            names.append(table->name);
    }
    return names;
}

QStringList applicantTables()
{
    QStringList names;
    for (const data::TableDef *table : data::SchemaCatalog::instance().tablesCarrying(u"SSN")) {
        if (table->name.startsWith(QLatin1String("Applicants")))
            names.append(table->name);
    }
    return names;
}

} // namespace

class TestEmployeeDelete : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void deletesEveryRowOfTheEmployeeOnly_data();
    void deletesEveryRowOfTheEmployeeOnly();
    void failureHalfWayChangesNothing_data();
    void failureHalfWayChangesNothing();
    void currentEmployeeLeavesTheList();
    void emptyListDeletesNothing();
    void failedDeleteOfCurrentEmployeeKeepsItListed();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

void TestEmployeeDelete::init()
{
    m_env = std::make_unique<TestEnvironment>();
    ui::Messages::setTestMode(true);
}

void TestEmployeeDelete::cleanup()
{
    m_env.reset();
    ui::Messages::setTestMode(false);
}

// SSNs that would change the statement if pasted into it, or that look like a column or a pattern.
void TestEmployeeDelete::deletesEveryRowOfTheEmployeeOnly_data()
{
    QTest::addColumn<QString>("ssn");
    QTest::newRow("plain") << QStringLiteral("100-00-0001");
    QTest::newRow("double quote") << QStringLiteral("1\"2");
    QTest::newRow("quoted or") << QStringLiteral("x\" OR \"1\"=\"1");
    QTest::newRow("single quote or") << QStringLiteral("' OR 1=1 --");
    QTest::newRow("column name") << QStringLiteral("SSN");
    QTest::newRow("pattern") << QStringLiteral("%");
    QTest::newRow("statement") << QStringLiteral("1\"; DELETE FROM Employee; --");
}

void TestEmployeeDelete::deletesEveryRowOfTheEmployeeOnly()
{
    QFETCH(QString, ssn);
    auto db = m_env->openDatabase();
    addRowsEverywhere(*db, ssn);
    addRowsEverywhere(*db, kKept);
    const QStringList all = tablesHolding(*db, kKept);
    QVERIFY(all.contains(QStringLiteral("CobraPayments")));

    QCOMPARE(deleteEmployee(*db, ssn), 1);

    // Only the applicant's own file is left of the deleted employee; the other employee keeps everything.
    QCOMPARE(tablesHolding(*db, ssn), applicantTables());
    QCOMPARE(tablesHolding(*db, kKept), all);
    QCOMPARE(deleteEmployee(*db, ssn), 0);
}

// A table that refuses the delete (here by a trigger), first, in the middle and last of the tables: the
// rows deleted before it come back.
void TestEmployeeDelete::failureHalfWayChangesNothing_data()
{
    QTest::addColumn<QString>("refusing");
    const QStringList tables = employeeTables();
    QTest::newRow("first") << tables.first();
    QTest::newRow("CobraPayments") << QStringLiteral("CobraPayments");
    QTest::newRow("Employee") << tables.last();
}

void TestEmployeeDelete::failureHalfWayChangesNothing()
{
    QFETCH(QString, refusing);
    auto db = m_env->openDatabase();
    const QString ssn = QStringLiteral("100-00-0001");
    addRowsEverywhere(*db, ssn);
    const QStringList before = tablesHolding(*db, ssn);
    SqlCommand::exec(*db, QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON \"%1\" "
                                         "BEGIN SELECT RAISE(ABORT, 'refused here'); END")
                              .arg(refusing));

    QVERIFY_THROWS_EXCEPTION(data::DatabaseError, deleteEmployee(*db, ssn));
    QCOMPARE(tablesHolding(*db, ssn), before);
    QVERIFY(!db->inTransaction());
}

void TestEmployeeDelete::currentEmployeeLeavesTheList()
{
    {
        auto db = m_env->openDatabase();
        Fixture::addStaff(*db);
        addRowsEverywhere(*db, QStringLiteral("100-00-0004")); // Baker, the second in name order
    }
    EmployeeDataModule dm;
    dm.openAllDatasets();
    QVERIFY(dm.qEmployee->locate(QStringLiteral("SSN"), {QStringLiteral("100-00-0004")}));

    QVERIFY(deleteCurrentEmployee(dm));

    QCOMPARE(dm.qEmployee->recordCount(), 4);
    QVERIFY(!dm.qEmployee->locate(QStringLiteral("SSN"), {QStringLiteral("100-00-0004")}));
    QCOMPARE(tablesHolding(*dm.Database1, QStringLiteral("100-00-0004")), applicantTables());
    QVERIFY(!dm.qEmployee->updatesPending());
    QVERIFY(!dm.qEmployee->controlsDisabled());
}

void TestEmployeeDelete::emptyListDeletesNothing()
{
    {
        auto db = m_env->openDatabase();
        Fixture::addStaff(*db);
    }
    EmployeeDataModule dm;
    dm.openAllDatasets();
    dm.qEmployee->setFilter(QStringLiteral("LastName = 'Nobody'"));
    dm.qEmployee->setFiltered(true);
    QVERIFY(dm.qEmployee->isEmpty());

    QVERIFY(!deleteCurrentEmployee(dm));
    QCOMPARE(dm.qEmployee->unfilteredCount(), 5);
}

void TestEmployeeDelete::failedDeleteOfCurrentEmployeeKeepsItListed()
{
    const QString ssn = QStringLiteral("100-00-0004");
    {
        auto db = m_env->openDatabase();
        Fixture::addStaff(*db);
        addRowsEverywhere(*db, ssn);
        SqlCommand::exec(*db, QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Employee "
                                             "BEGIN SELECT RAISE(ABORT, 'refused here'); END"));
    }
    EmployeeDataModule dm;
    dm.openAllDatasets();
    const QStringList before = tablesHolding(*dm.Database1, ssn);
    QVERIFY(dm.qEmployee->locate(QStringLiteral("SSN"), {ssn}));

    bool failed = false;
    try {
        deleteCurrentEmployee(dm);
    } catch (const std::exception &) {
        failed = true;
    }

    QVERIFY(failed);
    QCOMPARE(tablesHolding(*dm.Database1, ssn), before);
    QCOMPARE(dm.qEmployee->recordCount(), 5);
    QVERIFY(dm.qEmployee->locate(QStringLiteral("SSN"), {ssn}));
    QVERIFY(!dm.qEmployee->updatesPending());
    QVERIFY(!dm.qEmployee->controlsDisabled());
    QVERIFY(!dm.Database1->inTransaction());
}

QTEST_MAIN(TestEmployeeDelete)
#include "tst_employeedelete.moc"
