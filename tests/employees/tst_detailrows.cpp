// What a detail row starts with when the editor adds it, and a leave row applied with the employee's
// balances as one change.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/rules/DetailRows.h"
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

// kSsn has a balances row in Tallies and two leave rows, "a" (8 hours Vacation) and "b" (4 hours
// Sick), 12 hours in all.
const QString kSsn = QStringLiteral("100-00-0001");
// kNoBalances has no Tallies row and one Sick row "c" of 2 hours.
const QString kNoBalances = QStringLiteral("100-00-0002");
// kTenths starts with 0.3 hours of vacation and has used 0.1 of it in row "d".
const QString kTenths = QStringLiteral("100-00-0003");
// A minute before midnight on a leap day: the date and the time come from the one moment.
const QDateTime kNow(QDate(2024, 2, 29), QTime(23, 59, 30));

using Values = QList<std::pair<QString, QVariant>>;

// Turns brace lists of C-string column names and values into the QString pairs the data table
// carries, keeping the listed order.
Values values(std::initializer_list<std::pair<const char *, QVariant>> list)
{
    Values result;
    for (const auto &[column, value] : list)
        result.append({QLatin1String(column), value});
    return result;
}

} // namespace

// Runs against a fresh database for every data row: QtTest calls init before and cleanup after
// each row, so triggers and edits made by one row never reach the next.
class TestDetailRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void newRowDefaults_data();
    void newRowDefaults();
    void applyLeaveRow_data();
    void applyLeaveRow();

private:
    data::Table *detail(const QString &name) const;
    // Reads one balance column for an SSN straight from the database, past the module's datasets;
    // a missing row and a null column both read as 0.
    double tally(const QString &ssn, const QString &column);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EmployeeDataModule> m_dm;
};

// The store is filled first and the module built after, so openAllDatasets finds staff, balances
// and leave rows already in place.
void TestDetailRows::init()
{
    m_env = std::make_unique<TestEnvironment>();
    // Message test mode stays on for the whole row and is switched off again in cleanup.
    ui::Messages::setTestMode(true);
    {
        // The database handle lives only in this block, so it is released before the data module
        // opens its datasets.
        auto db = m_env->openDatabase();
        Fixture::addStaff(*db);
        // Vacation: 40 begun with, 8 carried over, 4 earned; Sick 20 begun with.
        SqlCommand::exec(
            *db,
            QStringLiteral("INSERT INTO Tallies (SSN, BeginVacation, VacationCarryOver, EarnVacation, "
                           "BeginSick) VALUES (?, 40, 8, 4, 20)"),
            {kSsn});
        // Only the starting vacation is set for kTenths; its other balance columns stay null.
        SqlCommand::exec(*db, QStringLiteral("INSERT INTO Tallies (SSN, BeginVacation) VALUES (?, 0.3)"),
                         {kTenths});
        // Each list is one LeaveDetails row in the order SSN, LeaveDate, LeaveType, Amount,
        // LeaveDescription; applyLeaveRow finds rows to edit by the description.
        for (const QVariantList &leave : QList<QVariantList>{{kSsn, "2024-01-10", "Vacation", 8, "a"},
                                                             {kTenths, "2024-01-10", "Vacation", 0.1, "d"},
                                                             {kSsn, "2024-01-10", "Sick", 4, "b"},
                                                             {kNoBalances, "2024-01-10", "Sick", 2, "c"}})
            SqlCommand::exec(*db,
                             QStringLiteral("INSERT INTO LeaveDetails (SSN, LeaveDate, LeaveType, Amount, "
                                            "LeaveDescription) VALUES (?, ?, ?, ?, ?)"),
                             leave);
    }
    m_dm = std::make_unique<EmployeeDataModule>();
    m_dm->openAllDatasets();
}

void TestDetailRows::cleanup()
{
    // The module is released before the environment that holds its database, the reverse of the
    // order init builds them.
    m_dm.reset();
    m_env.reset();
    ui::Messages::setTestMode(false);
}

// Only Table datasets with a master source count, so a top-level dataset with the same table name
// is passed over; null comes back when none matches, which the caller's QVERIFY reports.
data::Table *TestDetailRows::detail(const QString &name) const
{
    for (data::Dataset *ds : m_dm->datasets()) {
        auto *table = qobject_cast<data::Table *>(ds);
        if (table && table->masterSource() && table->tableName() == name)
            return table;
    }
    return nullptr;
}

double TestDetailRows::tally(const QString &ssn, const QString &column)
{
    return SqlCommand::scalar(*m_dm->Database1,
                              QStringLiteral("SELECT %1 FROM Tallies WHERE SSN = ?").arg(column), {ssn})
        .toDouble();
}

void TestDetailRows::newRowDefaults_data()
{
    QTest::addColumn<QString>("table");
    // A null QVariant in the list means the field must start null; any other value must match
    // exactly.
    QTest::addColumn<Values>("expected"); // null: left empty
    // Both expected values come from kNow, the moment passed to setNewRowDefaults, so the outcome
    // does not depend on the clock.
    const QDate today = kNow.date();
    const QTime now = kNow.time();
    // Organization and Contacts rows expect the SSN of the employee located on qEmployee, kSsn.
    QTest::newRow("organisation") << "Organization"
                                  << values({{"ChangeDate", today},
                                             {"ChangeTime", now},
                                             {"Date", {}},
                                             {"UserFld5", {}},
                                             {"JobTitle", {}},
                                             {"SSN", kSsn}});
    QTest::newRow("wages") << "Wages"
                           << values({{"WageChangeDate", today},
                                      {"WageChangeTime", now},
                                      {"PayRate", 0.0},
                                      {"PayIncentive", 0.0},
                                      {"NextPayReview", {}},
                                      {"PayType", {}}});
    QTest::newRow("reviews") << "Reviews"
                             << values({{"ReviewDate", today},
                                        {"EmpCopy", false},
                                        {"Signature", false},
                                        {"NextReview", {}},
                                        {"Date", {}}});
    QTest::newRow("reporting") << "Reporting"
                               << values({{"ReportDate", today}, {"ReferenceDate", today}, {"UserFld5", {}}});
    QTest::newRow("incentives") << "Incentives" << values({{"ReceiveDate", today}, {"Amount", 0.0}});
    QTest::newRow("licences") << "Licenses" << values({{"IssueDate", today}, {"RenewalDate", {}}});
    QTest::newRow("training")
        << "TrainingDetails"
        << values({{"CompletionDate", today}, {"NumHours", 0.0}, {"EmployerPay", 0.0}, {"RenewalDate", {}}});
    QTest::newRow("leave") << "LeaveDetails"
                           << values({{"LeaveDate", today},
                                      {"ReturnDate", {}},
                                      {"Excused", true},
                                      {"Amount", 0.0},
                                      {"LeaveType", {}}});
    QTest::newRow("property")
        << "PropertyDetails"
        << values({{"Assigned", today}, {"Returned", {}}, {"Qty", 0}, {"QtyRet", 0}, {"FullName", {}}});
    QTest::newRow("education") << "Education" << values({{"GraduationDate", {}}, {"DegreeType", {}}});
    QTest::newRow("contacts") << "Contacts" << values({{"ContactName", {}}, {"SSN", kSsn}});
}

void TestDetailRows::newRowDefaults()
{
    QFETCH(QString, table);
    QFETCH(Values, expected);
    // The employee is located first so that new detail rows take its SSN where one is expected.
    QVERIFY(m_dm->qEmployee->locate(QStringLiteral("SSN"), {kSsn}));
    data::Table *row = detail(table);
    QVERIFY(row);
    row->append();
    setNewRowDefaults(*row, kNow);
    for (const auto &[column, value] : expected) {
        const data::Field *field = row->fieldByName(column);
        // Nullness is checked for every column, naming it on failure; values are compared only
        // where one is expected.
        QVERIFY2(field->value().isNull() == value.isNull(), qPrintable(column));
        if (!value.isNull())
            QCOMPARE(field->value(), value);
    }
    // The row as it starts can be written.
    row->post();
}

void TestDetailRows::applyLeaveRow_data()
{
    QTest::addColumn<QString>("ssn");
    QTest::addColumn<QString>("editing"); // description of the row edited; empty: a new row
    QTest::addColumn<QString>("type");
    QTest::addColumn<double>("hours");
    QTest::addColumn<QString>("refuse"); // a trigger that refuses: on "LeaveDetails", on "Tallies", or none
    QTest::addColumn<QList<double>>("vacation"); // Use, Cur stored afterwards
    QTest::addColumn<QList<double>>("sick");
    // Before: Vacation 8 used of 52, Sick 4 of 20.
    QTest::newRow("8 hours of vacation added")
        << kSsn << ""
        << "Vacation" << 8.0 << "" << QList<double>{16, 36} << QList<double>{4, 16};
    // A 0-hour row changes neither total, yet Vacation is still expected as Use 8, Cur 52 - 8 =
    // 44.
    QTest::newRow("an excused 0 hours of sick leave")
        << kSsn << ""
        << "Sick" << 0.0 << "" << QList<double>{8, 44} << QList<double>{4, 16};
    // Editing row "b" moves its hours between types: Sick drops to 0 used with 20 left, and
    // Vacation takes the new 6, 8 + 6 = 14 used, 52 - 14 = 38 left.
    QTest::newRow("sick leave turned into vacation")
        << kSsn << "b"
        << "Vacation" << 6.0 << "" << QList<double>{14, 38} << QList<double>{0, 20};
    // Editing row "a" replaces its 8 hours rather than adding to them: 52 - 7.75 = 44.25.
    QTest::newRow("hours with cents")
        << kSsn << "a"
        << "Vacation" << 7.75 << "" << QList<double>{7.75, 44.25} << QList<double>{4, 16};
    // 0.3 - 0.1 - 0.2 is not exactly zero in binary floating point, yet Cur is expected to be
    // stored as 0.
    QTest::newRow("tenths of hours use up the balance")
        << kTenths << ""
        << "Vacation" << 0.2 << "" << QList<double>{0.3, 0} << QList<double>{0, 0};
    // With no Tallies row beforehand one comes into being: Personal hours count toward neither
    // type, so Vacation is 0 and 0, and Sick holds row "c"'s 2 hours against nothing, Cur -2.
    QTest::newRow("first balances of an employee")
        << kNoBalances << ""
        << "Personal" << 3.0 << "" << QList<double>{0, 0} << QList<double>{2, -2};
    // In the refused rows the two lists are not read; the store is checked against its starting
    // contents instead.
    QTest::newRow("leave row refused")
        << kSsn << ""
        << "Vacation" << 8.0 << "LeaveDetails" << QList<double>{0, 0} << QList<double>{0, 0};
    QTest::newRow("balances refused")
        << kSsn << "a"
        << "Vacation" << 1.0 << "Tallies" << QList<double>{0, 0} << QList<double>{0, 0};
}

void TestDetailRows::applyLeaveRow()
{
    QFETCH(QString, ssn);
    QFETCH(QString, editing);
    QFETCH(QString, type);
    QFETCH(double, hours);
    QFETCH(QString, refuse);
    QFETCH(QList<double>, vacation);
    QFETCH(QList<double>, sick);
    // Each refusing trigger aborts updates on the named table, e.g. RefuseTallies for "Tallies",
    // and lasts only as long as this row's database.
    if (!refuse.isEmpty())
        SqlCommand::exec(
            *m_dm->Database1,
            QStringLiteral("CREATE TRIGGER Refuse%1 BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, "
                           "'refused'); END")
                .arg(refuse));
    // A new leave row is an insert, not an update, so refusing LeaveDetails needs this second
    // trigger as well.
    if (refuse == QLatin1String("LeaveDetails"))
        SqlCommand::exec(*m_dm->Database1,
                         QStringLiteral("CREATE TRIGGER RefuseNew BEFORE INSERT ON LeaveDetails BEGIN SELECT "
                                        "RAISE(ABORT, 'refused'); END"));
    QVERIFY(m_dm->qEmployee->locate(QStringLiteral("SSN"), {ssn}));
    data::Table &leave = *m_dm->tLeaveDetails;
    // Counted before append so the refused-insert check can allow for the one row still held in
    // the dataset.
    const int rowsBefore = leave.recordCount();
    if (editing.isEmpty()) {
        leave.append();
        // The row starts as in newRowDefaults: today's LeaveDate, Excused true, Amount 0.
        setNewRowDefaults(leave, kNow);
    } else {
        // Rows are found by their description, "a" or "b" from init.
        QVERIFY(leave.locate(QStringLiteral("LeaveDescription"), {editing}));
        leave.edit();
    }
    leave.fieldByName(u"LeaveType")->setValue(type);
    leave.fieldByName(u"Amount")->setValue(hours);

    if (!refuse.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(data::DatabaseError, kodal::employees::applyLeaveRow(*m_dm));
        // Nothing changed in store; a refused row keeps the user's entries in edit, a row whose balances
        // were refused is taken back to what is stored.
        QCOMPARE(leave.isEditing(), refuse == QLatin1String("LeaveDetails"));
        // A refused new row is still pending in insert state and counts once; an edited row taken
        // back adds nothing.
        QCOMPARE(leave.recordCount(), rowsBefore + (leave.state() == data::Dataset::State::Insert ? 1 : 0));
        // kSsn's two stored rows, 8 + 4 = 12 hours, remain as init wrote them.
        QCOMPARE(SqlCommand::scalar(*m_dm->Database1,
                                    QStringLiteral("SELECT COUNT(*) FROM LeaveDetails WHERE SSN = ?"), {ssn})
                     .toInt(),
                 2);
        QCOMPARE(SqlCommand::scalar(*m_dm->Database1,
                                    QStringLiteral("SELECT SUM(Amount) FROM LeaveDetails WHERE SSN = ?"),
                                    {ssn})
                     .toDouble(),
                 12.0);
        // The balances dataset is left browsing, with no unwritten UseVacation in its current
        // record.
        QCOMPARE(m_dm->tTallies->state(), data::Dataset::State::Browse);
        QCOMPARE(m_dm->tTallies->fieldByName(u"UseVacation")->value(), QVariant());
        // A null stored column also reads as 0.0 here, so this shows only that no used vacation
        // was written.
        QCOMPARE(tally(ssn, QStringLiteral("UseVacation")), 0.0);
        // The refused leave edit is still open; cancelling it leaves no pending change when
        // cleanup destroys the module.
        leave.cancel();
        return;
    }
    kodal::employees::applyLeaveRow(*m_dm);
    // A successful apply writes the leave row and leaves it browsing.
    QCOMPARE(leave.state(), data::Dataset::State::Browse);
    // The row keeps the hours entered, e.g. 7.75, not a rounded figure.
    QCOMPARE(leave.fieldByName(u"Amount")->asFloat(), hours);
    QCOMPARE(tally(ssn, QStringLiteral("UseVacation")), vacation[0]);
    QCOMPARE(tally(ssn, QStringLiteral("CurVacation")), vacation[1]);
    QCOMPARE(tally(ssn, QStringLiteral("UseSick")), sick[0]);
    QCOMPARE(tally(ssn, QStringLiteral("CurSick")), sick[1]);
    // The balances page shows what is stored, in hours and hundredths: nothing used up shows as "-0.00".
    QCOMPARE(m_dm->tTallies->fieldByName(u"CurVacation")->asFloat(), vacation[1]);
    // With 'f' and 2 decimals the expected text is e.g. "44.25", or "0.00" for the kTenths row.
    QCOMPARE(m_dm->tTallies->fieldByName(u"CurVacation")->displayText(),
             QString::number(vacation[1], 'f', 2));
}

// QTEST_MAIN supplies main(), with the application type chosen from the Qt modules the test is
// built with.
QTEST_MAIN(TestDetailRows)
#include "tst_detailrows.moc"
