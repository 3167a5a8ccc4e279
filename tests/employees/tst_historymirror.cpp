// The employee record mirrors the newest row of its reviews, wages and organisation history: which row is
// the newest (date, time, then the row written last), what is copied, and that the history's list keeps its
// row and its controls whatever happens.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/rules/HistoryMirror.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/Table.h"
#include "platform/ui/Messages.h"

#include <QTest>

using namespace kodal;
using namespace kodal::employees;
using data::SqlCommand;
using data::Table;
using test::Fixture;
using test::TestEnvironment;

namespace {

// The fixture employee whose record init() fills with known values, so a test can tell which ones
// the copy overwrote.
const QString kSsn = QStringLiteral("100-00-0004");
// Quotes and a statement inside a value; copying it must store it as text and run nothing.
const QString kHostile = QStringLiteral("x'); DELETE FROM Employee; --\"");

using Rows = QList<QVariantHash>;

// Builds one row of column values from name/value pairs; a name given twice keeps its later value.
QVariantHash row(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    QVariantHash hash;
    for (const auto &[column, value] : values)
        hash.insert(QLatin1String(column), value);
    return hash;
}

// An ISO date such as "2024-03-01"; text in any other form gives an invalid QDate.
QDate day(const char *iso)
{
    return QDate::fromString(QLatin1String(iso), Qt::ISODate);
}

// A time given as hours and minutes, such as "09:00".
QTime at(const char *hhmm)
{
    return QTime::fromString(QLatin1String(hhmm), QStringLiteral("hh:mm"));
}

} // namespace

// Each slot starts on the employee 100-00-0004 with all datasets open and the history tables
// showing its rows.
class TestHistoryMirror : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void newestRowAfterApply_data();
    void newestRowAfterApply();
    void newestRowAfterDelete_data();
    void newestRowAfterDelete();
    void rowInEditIsNoPartOfTheHistory();
    void failedCopyKeepsRowAndControls_data();
    void failedCopyKeepsRowAndControls();
    void listOrderReadPageByPage_data();
    void listOrderReadPageByPage();
    void mirroredTables_data();
    void mirroredTables();

private:
    // Maps a history name to the module's table; any name it does not know gives tReporting.
    Table *history(const QString &name);
    void postRows(Table &table, const Rows &rows);
    QStringList markers(Table &table);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EmployeeDataModule> m_dm;
};

// The values set below are the ones the data rows expect to see kept or replaced, for example
// NextReview 2031-01-01 survives a review row without a next review.
void TestHistoryMirror::init()
{
    m_env = std::make_unique<TestEnvironment>();
    ui::Messages::setTestMode(true);
    {
        auto db = m_env->openDatabase();
        Fixture::addStaff(*db);
        SqlCommand::exec(
            *db,
            QStringLiteral(
                "UPDATE Employee SET NextReview = '2031-01-01', NextPayReview = "
                "'2032-01-01', PayRate = 9.5, PayType = 'Hourly', Department = 'Stores' WHERE SSN = ?"),
            {kSsn});
    }
    m_dm = std::make_unique<EmployeeDataModule>();
    m_dm->openAllDatasets();
    // Making this employee current is what fills the detail tables with its history.
    QVERIFY(m_dm->qEmployee->locate(QStringLiteral("SSN"), {kSsn}));
}

void TestHistoryMirror::cleanup()
{
    m_dm.reset();
    m_env.reset();
    ui::Messages::setTestMode(false);
}

Table *TestHistoryMirror::history(const QString &name)
{
    if (name == QLatin1String("Reviews"))
        return m_dm->tReviews;
    if (name == QLatin1String("Wages"))
        return m_dm->tWages;
    if (name == QLatin1String("Organization"))
        return m_dm->tOrganization;
    if (name == QLatin1String("Incentives"))
        return m_dm->tIncentives;
    return m_dm->tReporting;
}

// Adds the rows one by one as the editor does, each applied in turn (the last one stays current).
void TestHistoryMirror::postRows(Table &table, const Rows &rows)
{
    // The fields of a row are set in hash order, which is harmless because all are set before the
    // single post().
    for (const QVariantHash &values : rows) {
        table.append();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            table.fieldByName(it.key())->setValue(it.value());
        table.post();
    }
}

// Each row's Comments, in the order the list shows them.
QStringList TestHistoryMirror::markers(Table &table)
{
    QStringList list;
    // Walking the list leaves the table past its last row, so callers that care about the current
    // row must check it before calling this.
    for (table.first(); !table.eof(); table.next())
        list.append(table.fieldByName(u"Comments")->asString());
    return list;
}

void TestHistoryMirror::newestRowAfterApply_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<Rows>("rows"); // applied in this order; Comments marks each row
    QTest::addColumn<QVariantHash>("employee");
    QTest::addColumn<QString>("newest"); // the row the list shows first

    // The review row has no NextReview, so the employee keeps its own 2031-01-01.
    QTest::newRow("first review; no next review keeps the employee's")
        << "Reviews" << Rows{row({{"Comments", "a"}, {"ReviewDate", day("2024-03-01")}})}
        << row({{"LastReview", day("2024-03-01")}, {"NextReview", day("2031-01-01")}}) << "a";
    // The newer date wins even though its row was applied first.
    QTest::newRow("older review applied after a newer one")
        << "Reviews"
        << Rows{row({{"Comments", "new"},
                     {"ReviewDate", day("2024-03-01")},
                     {"NextReview", day("2025-03-01")}}),
                row({{"Comments", "old"},
                     {"ReviewDate", day("2023-03-01")},
                     {"NextReview", day("2024-03-01")}})}
        << row({{"LastReview", day("2024-03-01")}, {"NextReview", day("2025-03-01")}}) << "new";
    // Same ReviewDate: the row applied last ("2") is the newest, so NextReview becomes 2025-06-01.
    QTest::newRow("two reviews on one date: the one applied last")
        << "Reviews"
        << Rows{row({{"Comments", "1"},
                     {"ReviewDate", day("2024-03-01")},
                     {"NextReview", day("2025-01-01")}}),
                row({{"Comments", "2"},
                     {"ReviewDate", day("2024-03-01")},
                     {"NextReview", day("2025-06-01")}})}
        << row({{"LastReview", day("2024-03-01")}, {"NextReview", day("2025-06-01")}}) << "2";
    // On 2024-01-01, 15:00 beats 09:00; since "late" has no NextPayReview the employee's
    // 2032-01-01 stays, though "early" carries one.
    QTest::newRow("wage: later time on one date wins though applied first")
        << "Wages"
        << Rows{row({{"Comments", "late"},
                     {"WageChangeDate", day("2024-01-01")},
                     {"WageChangeTime", at("15:00")},
                     {"PayRate", 30.0},
                     {"PayType", "Salaried"},
                     {"PayPeriod", "Monthly"}}),
                row({{"Comments", "early"},
                     {"WageChangeDate", day("2024-01-01")},
                     {"WageChangeTime", at("09:00")},
                     {"PayRate", 20.0},
                     {"PayType", "Hourly"},
                     {"PayPeriod", "Weekly"},
                     {"NextPayReview", day("2025-01-01")}})}
        << row({{"PayRate", 30.0},
                {"PayType", "Salaried"},
                {"PayPeriod", "Monthly"},
                {"LastPayReview", day("2024-01-01")},
                {"NextPayReview", day("2032-01-01")}})
        << "late";
    // Date and time tie, so the row applied last gives rate 21.25 and NextPayReview 2024-07-01.
    QTest::newRow("wage: one date and time, the one applied last")
        << "Wages"
        << Rows{row({{"Comments", "1"},
                     {"WageChangeDate", day("2024-01-01")},
                     {"WageChangeTime", at("09:00")},
                     {"PayRate", 20.0},
                     {"PayType", "Hourly"}}),
                row({{"Comments", "2"},
                     {"WageChangeDate", day("2024-01-01")},
                     {"WageChangeTime", at("09:00")},
                     {"PayRate", 21.25},
                     {"PayType", "Hourly"},
                     {"NextPayReview", day("2024-07-01")}})}
        << row({{"PayRate", 21.25},
                {"LastPayReview", day("2024-01-01")},
                {"NextPayReview", day("2024-07-01")}})
        << "2";
    // 2024-05-02 08:00 beats 2024-05-01 18:00: the date decides before the time, and the hostile
    // text is copied as a plain department.
    QTest::newRow("organisation: newer date wins over a later time")
        << "Organization"
        << Rows{row({{"Comments", "new"},
                     {"ChangeDate", day("2024-05-02")},
                     {"ChangeTime", at("08:00")},
                     {"Department", kHostile},
                     {"JobTitle", "Clerk"},
                     {"Location", "Dock"},
                     {"Supervisor", "Lee"},
                     {"EEOClass", "Office"}}),
                row({{"Comments", "old"},
                     {"ChangeDate", day("2024-05-01")},
                     {"ChangeTime", at("18:00")},
                     {"Department", "Sales"},
                     {"JobTitle", "Boss"}})}
        << row({{"Department", kHostile},
                {"JobTitle", "Clerk"},
                {"Location", "Dock"},
                {"Supervisor", "Lee"},
                {"EEOClass", "Office"}})
        << "new";
    // An empty Department in the newest row replaces the employee's Stores with null, not keeping
    // it.
    QTest::newRow("organisation: empty columns empty the employee's")
        << "Organization"
        << Rows{row({{"Comments", "only"}, {"ChangeDate", day("2024-05-02")}, {"JobTitle", "Clerk"}})}
        << row({{"Department", QVariant()}, {"JobTitle", "Clerk"}}) << "only";
}

void TestHistoryMirror::newestRowAfterApply()
{
    QFETCH(QString, table);
    QFETCH(Rows, rows);
    QFETCH(QVariantHash, employee);
    QFETCH(QString, newest);
    Table &t = *history(table);
    postRows(t, rows);
    // postRows leaves the last row current, so its marker is the row the list must still show
    // after the copy.
    const QString applied = rows.constLast().value(QStringLiteral("Comments")).toString();

    // The copy returns true when it changed the employee record.
    QVERIFY(copyNewestRowToEmployee(*m_dm, t));
    // The list still stands on the row just applied, and shows the row copied first.
    QCOMPARE(t.fieldByName(u"Comments")->asString(), applied);
    QCOMPARE(t.controlsDisabled(), false);
    QCOMPARE(m_dm->qEmployee->state(), data::Dataset::State::Browse);
    // The change sits in the query's pending updates, not yet in the database.
    QVERIFY(m_dm->qEmployee->updatesPending());
    for (auto it = employee.cbegin(); it != employee.cend(); ++it)
        QCOMPARE(m_dm->qEmployee->fieldByName(it.key())->value(), it.value());

    // What the list shows first is what the employee record now carries, also once written.
    QCOMPARE(markers(t).value(0), newest);
    m_dm->Database1->applyUpdates({m_dm->qEmployee});
    for (auto it = employee.cbegin(); it != employee.cend(); ++it) {
        // Each expected column is read back as stored and compared with the storage form
        // Field::toStorage gives for the expected value, so dates and numbers compare as the
        // database holds them.
        const QVariant stored = SqlCommand::scalar(
            *m_dm->Database1, QStringLiteral("SELECT %1 FROM Employee WHERE SSN = ?").arg(it.key()), {kSsn});
        QCOMPARE(stored.toString(),
                 data::Field::toStorage(m_dm->qEmployee->fieldByName(it.key())->dataType(), it.value())
                     .toString());
    }
    // Nothing left to copy: a second call changes nothing.
    QCOMPARE(copyNewestRowToEmployee(*m_dm, t), false);
    QCOMPARE(m_dm->qEmployee->updatesPending(), false);
}

void TestHistoryMirror::newestRowAfterDelete_data()
{
    QTest::addColumn<QStringList>("deleted"); // Comments of the rows deleted
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QVariant>("payRate");
    QTest::addColumn<QVariant>("lastPayReview");
    // Rows: "c" 2024-02-01 rate 30, "b" 2024-01-01 rate 20, "a" 2024-01-01 rate 10 (b applied after a).
    QTest::newRow("newest") << QStringList{"c"} << true << QVariant(20.0) << QVariant(day("2024-01-01"));
    // Without c and b only a is left, giving rate 10.
    QTest::newRow("the tie applied last")
        << QStringList{"c", "b"} << true << QVariant(10.0) << QVariant(day("2024-01-01"));
    // Deleting an older row leaves c newest, so nothing changes and the rate stays 30.
    QTest::newRow("an older one") << QStringList{"a"} << false << QVariant(30.0)
                                  << QVariant(day("2024-02-01"));
    // With no row left the copy changes nothing and the employee keeps c's values.
    QTest::newRow("every row: the employee keeps its pay")
        << QStringList{"a", "b", "c"} << false << QVariant(30.0) << QVariant(day("2024-02-01"));
}

void TestHistoryMirror::newestRowAfterDelete()
{
    QFETCH(QStringList, deleted);
    QFETCH(bool, changed);
    Table &t = *m_dm->tWages;
    // Posted a, c, b so that b is applied after a on the same date.
    postRows(t, {row({{"Comments", "a"}, {"WageChangeDate", day("2024-01-01")}, {"PayRate", 10.0}}),
                 row({{"Comments", "c"}, {"WageChangeDate", day("2024-02-01")}, {"PayRate", 30.0}}),
                 row({{"Comments", "b"}, {"WageChangeDate", day("2024-01-01")}, {"PayRate", 20.0}})});
    // The first copy and apply leave c's rate 30 and date 2024-02-01 stored as the starting point.
    QVERIFY(copyNewestRowToEmployee(*m_dm, t));
    m_dm->Database1->applyUpdates({m_dm->qEmployee});

    for (const QString &marker : deleted) {
        QVERIFY(t.locate(QStringLiteral("Comments"), {marker}));
        t.deleteRecord();
    }
    QCOMPARE(copyNewestRowToEmployee(*m_dm, t), changed);
    QTEST(m_dm->qEmployee->fieldByName(u"PayRate")->value(), "payRate");
    QTEST(m_dm->qEmployee->fieldByName(u"LastPayReview")->value(), "lastPayReview");
}

// A page whose row was refused keeps it in edit; the copy neither posts it nor takes its values.
void TestHistoryMirror::rowInEditIsNoPartOfTheHistory()
{
    Table &t = *m_dm->tReviews;
    postRows(t, {row({{"Comments", "old"}, {"ReviewDate", day("2020-01-01")}})});
    QVERIFY(copyNewestRowToEmployee(*m_dm, t));
    m_dm->Database1->applyUpdates({m_dm->qEmployee});
    // The appended row is never posted, so the copy must neither post it nor treat its 2024 date
    // as history.
    t.append();
    t.fieldByName(u"ReviewDate")->setValue(day("2024-01-01"));
    // Nothing changed: LastReview stays 2020-01-01 and the table stays in Insert until the cancel
    // below.
    QCOMPARE(copyNewestRowToEmployee(*m_dm, t), false);
    QCOMPARE(t.state(), data::Dataset::State::Insert);
    QCOMPARE(m_dm->qEmployee->fieldByName(u"LastReview")->asDate(), day("2020-01-01"));
    t.cancel();
}

void TestHistoryMirror::failedCopyKeepsRowAndControls_data()
{
    QTest::addColumn<bool>("userEditing"); // the employee row was being edited by the user already
    QTest::newRow("employee in browse") << false;
    QTest::newRow("employee being edited") << true;
}

void TestHistoryMirror::failedCopyKeepsRowAndControls()
{
    QFETCH(bool, userEditing);
    Table &t = *m_dm->tOrganization;
    postRows(t, {row({{"Comments", "new"}, {"ChangeDate", day("2024-06-01")}, {"Department", "Dock"}}),
                 row({{"Comments", "old"}, {"ChangeDate", day("2020-06-01")}, {"Department", "Yard"}})});
    data::Dataset &employee = *m_dm->qEmployee;
    // When the user is already editing, the typed Department and FirstName must survive a failed
    // copy.
    if (userEditing) {
        employee.edit();
        employee.fieldByName(u"Department")->setValue(QStringLiteral("Typed"));
        employee.fieldByName(u"FirstName")->setValue(QStringLiteral("Dana"));
    }
    // Every post of the employee now throws, so the copy fails when it writes the record.
    employee.beforePost().add([](data::Dataset &) {
        throw data::DatabaseError(data::DatabaseError::Kind::General, QStringLiteral("refused"));
    });

    QVERIFY_THROWS_EXCEPTION(data::DatabaseError, copyNewestRowToEmployee(*m_dm, t));
    // The history list stays on "old", the row posted last, and its controls are enabled again.
    QCOMPARE(t.fieldByName(u"Comments")->asString(), QStringLiteral("old"));
    QCOMPARE(t.controlsDisabled(), false);
    QCOMPARE(employee.isEditing(), userEditing);
    // Without a user edit the fixture's Stores and Dan come back; with one the typed values stay
    // and the record stays in edit.
    QCOMPARE(employee.fieldByName(u"Department")->asString(),
             userEditing ? QStringLiteral("Typed") : QStringLiteral("Stores"));
    QCOMPARE(employee.fieldByName(u"FirstName")->asString(),
             userEditing ? QStringLiteral("Dana") : QStringLiteral("Dan"));
    QCOMPARE(employee.updatesPending(), false);
}

void TestHistoryMirror::listOrderReadPageByPage_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("insert"); // values: SSN, marker, date[, time]
    QTest::addColumn<QStringList>("order");
    // With a time: c (Feb 10:00), then e before d (same time, e written later), then b before a on
    // January.
    QTest::newRow("wages")
        << "Wages"
        << "INSERT INTO Wages (SSN, Comments, WageChangeDate, WageChangeTime) VALUES (?, ?, ?, ?)"
        << QStringList{"c", "e", "d", "b", "a"};
    QTest::newRow("organisation") << "Organization"
                                  << "INSERT INTO Organization (SSN, Comments, ChangeDate, ChangeTime) "
                                     "VALUES (?, ?, ?, ?)"
                                  << QStringList{"c", "e", "d", "b", "a"};
    // Without a time all February rows tie on the date, so they come written-last first: e, d, c,
    // then b, a.
    QTest::newRow("reviews (no time)") << "Reviews"
                                       << "INSERT INTO Reviews (SSN, Comments, ReviewDate) VALUES (?, ?, ?)"
                                       << QStringList{"e", "d", "c", "b", "a"};
}

// The list reads its rows a page at a time at large sizes; the order stays the one the copy relies on.
void TestHistoryMirror::listOrderReadPageByPage()
{
    QFETCH(QString, table);
    QFETCH(QString, insert);
    QFETCH(QStringList, order);
    // Written a to e: a and b on one date and time; c to e on a later date, c at a later time than d and e.
    const QList<QStringList> rows{{"a", "2024-01-01", "09:00:00"},
                                  {"b", "2024-01-01", "09:00:00"},
                                  {"c", "2024-02-01", "10:00:00"},
                                  {"d", "2024-02-01", "08:00:00"},
                                  {"e", "2024-02-01", "08:00:00"}};
    // Only the tables with a time column take the fourth value.
    const bool withTime = insert.contains(QLatin1String("Time"));
    for (const QStringList &r : rows) {
        QVariantList values{kSsn, r[0], r[1]};
        if (withTime)
            values.append(r[2]);
        SqlCommand::exec(*m_dm->Database1, insert, values);
    }
    // A separate table with the mirrored index and one row per page forces every move to read a
    // new page.
    Table t;
    t.setDatabase(m_dm->Database1);
    t.setTableName(table);
    t.setIndexName(mirroredHistory(table)->index);
    t.setFirstPageRows(1);
    t.setPageRows(1);
    t.setFilter(QStringLiteral("SSN = '%1'").arg(kSsn));
    t.setFiltered(true);
    t.open();
    QCOMPARE(markers(t), order);
    // ...and backwards from the end.
    QStringList backwards;
    // Walking back from the end and prepending must give the same order as the forward walk.
    for (t.last(); !t.bof(); t.prior())
        backwards.prepend(t.fieldByName(u"Comments")->asString());
    QCOMPARE(backwards, order);
    // The module's own list of the employee agrees.
    Table &listed = *history(table);
    // The rows were inserted by SQL, so the module's list sees them only after refresh().
    listed.refresh();
    QCOMPARE(markers(listed), order);
}

void TestHistoryMirror::mirroredTables_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("index"); // empty: not mirrored
    QTest::newRow("reviews") << "Reviews"
                             << "ByReviewDate";
    // A file name such as "wages.db" still maps to the wages history.
    QTest::newRow("wages as a file name") << "wages.db"
                                          << "ByWageChangeDate";
    QTest::newRow("organisation") << "Organization"
                                  << "ByChangeDate";
    QTest::newRow("incentives") << "Incentives"
                                << "";
    QTest::newRow("reporting") << "Reporting"
                               << "";
    // A name carrying a statement is no mirrored history at all.
    QTest::newRow("hostile") << "Wages; DROP TABLE Wages"
                             << "";
}

// The module reads each mirrored history in the mirrored order; the others are no history of the employee.
void TestHistoryMirror::mirroredTables()
{
    QFETCH(QString, name);
    QFETCH(QString, index);
    const MirroredHistory *mirror = mirroredHistory(name);
    QCOMPARE(mirror ? mirror->index : QString(), index);
    // The mirror's table name must be one history() knows; otherwise tReporting would be checked
    // in its place.
    Table *t = history(mirror ? mirror->table : name);
    if (mirror) {
        QCOMPARE(t->indexName(), index);
        return;
    }
    // Names with a space (the hostile one) get no row posted, since history() would fall back to
    // tReporting for them.
    if (!name.contains(QLatin1Char(' '))) {
        postRows(*t, {row({{"Comments", "x"}})});
        // A table that is not mirrored is never copied: no change and nothing pending.
        QCOMPARE(copyNewestRowToEmployee(*m_dm, *t), false);
        QCOMPARE(m_dm->qEmployee->updatesPending(), false);
    }
}

QTEST_MAIN(TestHistoryMirror)
#include "tst_historymirror.moc"
