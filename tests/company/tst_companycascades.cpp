// What deleting or renaming company reference data does to the rows that refer to it: the rows it must
// reach, the rows it must leave alone, names that would break SQL pasted together, and a failure half-way.
#include "TestEnvironment.h"

#include "company/rules/CompanyCascades.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/SqlCommand.h"

#include <QTest>

using namespace kodal;
using data::SqlCommand;

// Runs the company cascade functions directly on a database from a TestEnvironment and checks by
// SQL which dependent rows they changed or removed. Most tests seed with addPeopleAndProperty,
// which puts employees, history, an item and an assignment at two locations, so each check can
// tell the target's rows from rows that must stay. The location rename is also driven into a key
// conflict to show that it throws DatabaseError, leaves every table as it was and leaves no
// transaction open.
class TestCompanyCascades : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void locationRename_data();
    void locationRename();
    void locationRenameFailureKeepsEverything();
    void locationDelete_data();
    void locationDelete();
    void propertyDelete();
    void trainingDelete();
    void planDelete();

private:
    // value and count return the scalar of a query, with optional bound values, as text or as an
    // integer.
    QString value(const QString &sql, const QVariantList &values = {}) const
    {
        return SqlCommand::scalar(*m_db, sql, values).toString();
    }
    int count(const QString &sql, const QVariantList &values = {}) const
    {
        return SqlCommand::scalar(*m_db, sql, values).toInt();
    }
    void exec(const QString &sql, const QVariantList &values) { SqlCommand::exec(*m_db, sql, values); }
    // Two employees at `at`, one elsewhere; organisation history, an item and an assignment at each place.
    void addPeopleAndProperty(const QString &at, const QString &elsewhere);

    std::unique_ptr<test::TestEnvironment> m_env;
    // The database is released before the environment it was opened from, in cleanup's order.
    std::unique_ptr<data::Database> m_db;
};

void TestCompanyCascades::init()
{
    m_env = std::make_unique<test::TestEnvironment>();
    m_db = m_env->openDatabase();
}

void TestCompanyCascades::cleanup()
{
    m_db.reset();
    m_env.reset();
}

void TestCompanyCascades::addPeopleAndProperty(const QString &at, const QString &elsewhere)
{
    // Employees 111 and 222 are at `at`, and 333 is elsewhere.
    const QString employee =
        QStringLiteral("INSERT INTO Employee (SSN, LastName, Location) VALUES (?, ?, ?)");
    exec(employee, {QStringLiteral("111"), QStringLiteral("Ames"), at});
    exec(employee, {QStringLiteral("222"), QStringLiteral("Baker"), at});
    exec(employee, {QStringLiteral("333"), QStringLiteral("Cole"), elsewhere});
    // History has one row at each place: 111 at `at` and 333 elsewhere.
    const QString history = QStringLiteral("INSERT INTO Organization (SSN, Location) VALUES (?, ?)");
    exec(history, {QStringLiteral("111"), at});
    exec(history, {QStringLiteral("333"), elsewhere});
    for (const QString &place : {at, elsewhere}) {
        // FullName embeds the location, for example "P1 - Laptop [Harbor]", so a rename must
        // rebuild it and not only the Location column.
        const QString full = QStringLiteral("P1 - Laptop [%1]").arg(place);
        exec(QStringLiteral("INSERT INTO Property (PropertyID, PropertyDescription, Location, FullName) "
                            "VALUES ('P1', 'Laptop', ?, ?)"),
             {place, full});
        // Employee 111 holds P1 at both places, so an assignment at the other location must
        // survive the cascade.
        exec(QStringLiteral("INSERT INTO PropertyDetails (SSN, PropertyID, PropertyDescription, Location, "
                            "FullName) VALUES ('111', 'P1', 'Laptop', ?, ?)"),
             {place, full});
    }
}

void TestCompanyCascades::locationRename_data()
{
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("newName");
    QTest::newRow("plain") << "Plant A"
                           << "Plant B";
    // The names differ only in case; checking for no rows under the old name then shows that the
    // comparison tells "plant a" from "Plant A".
    QTest::newRow("case only") << "plant a"
                               << "Plant A";
    QTest::newRow("double quote") << "Plant \"A\""
                                  << "Plant \"B\"";
    QTest::newRow("single quote") << "O'Hare"
                                  << "O'Hare's Dock";
    QTest::newRow("a column's name") << "Location"
                                     << "SSN";
}

void TestCompanyCascades::locationRename()
{
    QFETCH(QString, oldName);
    QFETCH(QString, newName);
    addPeopleAndProperty(oldName, QStringLiteral("Harbor"));

    // Returns the names of the tables it changed; Employee must be among them.
    const QStringList changed = company::cascadeLocationRename(*m_db, oldName, newName);
    QVERIFY(changed.contains(QStringLiteral("Employee")));

    // Both employees moved to the new name, while 333 stays at Harbor.
    QCOMPARE(count("SELECT COUNT(*) FROM Employee WHERE Location = ?", {newName}), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM Employee WHERE Location = 'Harbor'"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM Organization WHERE Location = ?", {newName}), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM Organization WHERE Location = 'Harbor'"), 1);
    // The item and the assignment at the renamed place now carry "P1 - Laptop [<new name>]".
    const QString full = QStringLiteral("P1 - Laptop [%1]").arg(newName);
    QCOMPARE(value("SELECT FullName FROM Property WHERE Location = ?", {newName}), full);
    QCOMPARE(value("SELECT FullName FROM PropertyDetails WHERE Location = ?", {newName}), full);
    QCOMPARE(value("SELECT FullName FROM Property WHERE Location = 'Harbor'"),
             QStringLiteral("P1 - Laptop [Harbor]"));
    QCOMPARE(value("SELECT FullName FROM PropertyDetails WHERE Location = 'Harbor'"),
             QStringLiteral("P1 - Laptop [Harbor]"));
    // No row is left under the old name.
    QCOMPARE(count("SELECT COUNT(*) FROM Employee WHERE Location = ?", {oldName}), 0);
}

void TestCompanyCascades::locationRenameFailureKeepsEverything()
{
    // An item P1 already kept under the new name: moving the old location's P1 there breaks the key of
    // Property after employees and history were already renamed.
    addPeopleAndProperty(QStringLiteral("Plant A"), QStringLiteral("Plant B"));
    // Plant A's P1 would become a second P1 at Plant B, so the rename throws.
    QVERIFY_THROWS_EXCEPTION(
        data::DatabaseError,
        company::cascadeLocationRename(*m_db, QStringLiteral("Plant A"), QStringLiteral("Plant B")));
    // Employees, history and the assignment are still under Plant A, so the earlier steps were
    // undone with the failing one.
    QCOMPARE(count("SELECT COUNT(*) FROM Employee WHERE Location = 'Plant A'"), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM Organization WHERE Location = 'Plant A'"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM PropertyDetails WHERE Location = 'Plant A'"), 1);
    // No transaction is left open after the failure.
    QVERIFY(!m_db->inTransaction());
}

void TestCompanyCascades::locationDelete_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Plant A";
    QTest::newRow("double quote") << "Plant \"A\"";
    QTest::newRow("single quote") << "O'Hare";
    QTest::newRow("a column's name") << "Location";
}

void TestCompanyCascades::locationDelete()
{
    QFETCH(QString, name);
    addPeopleAndProperty(name, QStringLiteral("Harbor"));
    company::cascadeLocationDelete(*m_db, name);
    // Employees at the deleted location keep their rows with a null location.
    QCOMPARE(count("SELECT COUNT(*) FROM Employee WHERE Location IS NULL"), 2);
    QCOMPARE(value("SELECT Location FROM Employee WHERE SSN = '333'"), QStringLiteral("Harbor"));
    QCOMPARE(count("SELECT COUNT(*) FROM Organization WHERE Location IS NULL"), 1);
    // The item and the assignment at the deleted place are removed, leaving only Harbor's, which
    // the next checks confirm.
    QCOMPARE(count("SELECT COUNT(*) FROM Property"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM PropertyDetails"), 1);
    QCOMPARE(value("SELECT Location FROM PropertyDetails"), QStringLiteral("Harbor"));
}

void TestCompanyCascades::propertyDelete()
{
    // The same ID at another location, and another item at the same location, keep their assignments.
    addPeopleAndProperty(QStringLiteral("Plant \"A\""), QStringLiteral("Harbor"));
    // A second item, P2, is assigned at the same place to check that only P1 is removed there.
    exec(QStringLiteral("INSERT INTO PropertyDetails (SSN, PropertyID, Location) VALUES ('222', 'P2', ?)"),
         {QStringLiteral("Plant \"A\"")});
    // Removes P1's assignment at Plant "A" and keeps the one at Harbor and P2's, which leaves 2
    // rows.
    company::cascadePropertyDelete(*m_db, QStringLiteral("P1"), QStringLiteral("Plant \"A\""));
    QCOMPARE(count("SELECT COUNT(*) FROM PropertyDetails WHERE PropertyID = 'P1' AND Location = 'Harbor'"),
             1);
    QCOMPARE(count("SELECT COUNT(*) FROM PropertyDetails WHERE PropertyID = 'P2'"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM PropertyDetails"), 2);
}

void TestCompanyCascades::trainingDelete()
{
    const QString row =
        QStringLiteral("INSERT INTO TrainingDetails (SSN, GroupName, TrainingName) VALUES (?, ?, ?)");
    exec(row, {QStringLiteral("111"), QStringLiteral("Safety"), QStringLiteral("Forklift \"B\"")});
    exec(row, {QStringLiteral("222"), QStringLiteral("Safety"), QStringLiteral("Forklift \"B\"")});
    exec(row, {QStringLiteral("111"), QStringLiteral("Drivers"), QStringLiteral("Forklift \"B\"")});
    exec(row, {QStringLiteral("111"), QStringLiteral("Safety"), QStringLiteral("First Aid")});
    // This record has a null group name, so it matches a training type without a group.
    exec(row, {QStringLiteral("333"), QVariant(), QStringLiteral("Forklift \"B\"")});
    // Removes the two Safety rows of Forklift "B"; Drivers, First Aid and the null-group row stay,
    // which leaves 3 rows with one Safety row.
    company::cascadeTrainingDelete(*m_db, QStringLiteral("Safety"), QStringLiteral("Forklift \"B\""));
    QCOMPARE(count("SELECT COUNT(*) FROM TrainingDetails"), 3);
    QCOMPARE(count("SELECT COUNT(*) FROM TrainingDetails WHERE GroupName = 'Safety'"), 1);
    // A type with no group takes the records that have none, and only those.
    company::cascadeTrainingDelete(*m_db, QString(), QStringLiteral("Forklift \"B\""));
    QCOMPARE(count("SELECT COUNT(*) FROM TrainingDetails"), 2);
}

void TestCompanyCascades::planDelete()
{
    // Plans 7 and 8 each get one election and one COBRA payment, so the checks can see that plan
    // 8's rows stay.
    for (int plan : {7, 8}) {
        exec(QStringLiteral(
                 "INSERT INTO BenefitDetails (SSN, PlanID, PlanType, PlanName) VALUES ('111', ?, 'M', ?)"),
             {plan, QString::number(plan)});
        exec(QStringLiteral("INSERT INTO CobraPayments (SSN, PlanID) VALUES ('111', ?)"), {plan});
    }
    company::cascadePlanDelete(*m_db, 7);
    QCOMPARE(count("SELECT COUNT(*) FROM BenefitDetails WHERE PlanID = 7"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM CobraPayments WHERE PlanID = 7"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM BenefitDetails"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM CobraPayments"), 1);
}

QTEST_MAIN(TestCompanyCascades)
#include "tst_companycascades.moc"
