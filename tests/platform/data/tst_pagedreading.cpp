// Reading rows a page at a time: two connections on one data directory take turns writing while a list is
// half read, and last() reads the last rows from the end, with every position and value as a full read
// gives them.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "platform/data/FilterParser.h"
#include "platform/data/RowReader.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/Table.h"
#include "platform/data/UpdateSql.h"

#include <QSqlDriver>
#include <QTest>

#include <sqlite3.h>

using namespace kodal::data;
using kodal::test::Fixture;
using kodal::test::TestEnvironment;

namespace {

constexpr int kPage = 4;

// The statements a connection prepares and runs, as their text.
int recordStatement(unsigned type, void *statements, void *statement, void *)
{
    if (type == SQLITE_TRACE_STMT)
        static_cast<QStringList *>(statements)->append(
            QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement))));
    return 0;
}

sqlite3 *handleOf(Database &db)
{
    return *static_cast<sqlite3 *const *>(db.connection().driver()->handle().constData());
}

// How SQLite runs a statement: the details of EXPLAIN QUERY PLAN, one line each.
QStringList queryPlan(Database &db, const QString &sql)
{
    sqlite3_stmt *plan = nullptr;
    const QByteArray text = "EXPLAIN QUERY PLAN " + sql.toUtf8();
    if (sqlite3_prepare_v2(handleOf(db), text.constData(), int(text.size()), &plan, nullptr) != SQLITE_OK)
        return {QString::fromUtf8(sqlite3_errmsg(handleOf(db)))};
    QStringList lines;
    while (sqlite3_step(plan) == SQLITE_ROW)
        lines.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(plan, 3))));
    sqlite3_finalize(plan);
    return lines;
}

} // namespace

class TestPagedReading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void halfReadListLetsBothConnectionsWrite_data();
    void halfReadListLetsBothConnectionsWrite();
    void lastReadsFromTheEnd_data();
    void lastReadsFromTheEnd();
    void rowsBetweenTheEndsAreReadFromEitherSide();
    void opensWithTheRowsAskedFor_data();
    void opensWithTheRowsAskedFor();
    void filteredPagesFollowTheOrdersIndex_data();
    void filteredPagesFollowTheOrdersIndex();

private:
    void addEmployees(int count);
    std::unique_ptr<Dataset> makeDataset(bool query, const QString &order, const QString &filter);
    QStringList expectedSsns(const QString &order, const QString &where);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
};

void TestPagedReading::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
}

void TestPagedReading::cleanup()
{
    m_db.reset();
    m_env.reset();
}

// Employees 1..count; every third one has no department, and departments repeat, so the order has NULLs
// and ties; names are unique.
void TestPagedReading::addEmployees(int count)
{
    Transaction tx(*m_db);
    for (int i = 1; i <= count; ++i) {
        const QString department = i % 3 == 0 ? QString() : QStringLiteral("D%1").arg(i % 4);
        Fixture::addEmployee(*m_db, QStringLiteral("100-00-%1").arg(i, 4, 10, QLatin1Char('0')),
                             QStringLiteral("Name%1").arg(100 - i, 3, 10, QLatin1Char('0')),
                             QStringLiteral("F"), department);
    }
    tx.commit();
}

std::unique_ptr<Dataset> TestPagedReading::makeDataset(bool query, const QString &order,
                                                       const QString &filter)
{
    std::unique_ptr<Dataset> ds;
    if (query) {
        auto q = Fixture::employeeQuery(*m_db);
        q->setSqlLine(3, QStringLiteral("ORDER BY ") + order);
        ds = std::move(q);
    } else {
        auto t = std::make_unique<Table>();
        t->setObjectName(QStringLiteral("tEmployee"));
        t->setDatabase(m_db.get());
        t->setTableName(QStringLiteral("Employee"));
        t->setIndexFieldNames(order);
        ds = std::move(t);
    }
    ds->setPageRows(kPage);
    ds->setFirstPageRows(kPage);
    if (!filter.isEmpty()) {
        ds->setFilter(filter);
        ds->setFiltered(true);
    }
    return ds;
}

QStringList TestPagedReading::expectedSsns(const QString &order, const QString &where)
{
    RowReader q(*m_db, QStringLiteral("SELECT SSN FROM Employee %1 ORDER BY %2, SSN").arg(where, order));
    QStringList ssns;
    while (q.next())
        ssns << q.value(u"SSN").toString();
    return ssns;
}

void TestPagedReading::halfReadListLetsBothConnectionsWrite_data()
{
    QTest::addColumn<bool>("query");
    QTest::newRow("table, posted at once") << false;
    QTest::newRow("query, cached updates applied") << true;
}

void TestPagedReading::halfReadListLetsBothConnectionsWrite()
{
    QFETCH(bool, query);
    addEmployees(3 * kPage);
    auto other = m_env->openDatabase(); // a second copy of the program on the same data directory
    auto ds = makeDataset(query, QStringLiteral("LastFirstName"), {});
    UpdateSql update;
    if (auto *q = qobject_cast<Query *>(ds.get())) {
        update.modifySql = {
            QStringLiteral("UPDATE Employee SET FirstName = :FirstName WHERE SSN = :OLD_SSN")};
        q->setCachedUpdates(true);
        q->setUpdateObject(&update);
    }
    ds->open();
    QVERIFY(!ds->allRowsFetched());

    Fixture::addEmployee(*other, QStringLiteral("200-00-0001"), QStringLiteral("Aaron"),
                         QStringLiteral("Zoe"));
    ds->edit();
    ds->fieldByName(u"FirstName")->setValue(QStringLiteral("Written"));
    try {
        ds->post();
        if (query)
            m_db->applyUpdates({ds.get()});
    } catch (const DatabaseError &e) {
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(SqlCommand::scalar(*other,
                                QStringLiteral("SELECT COUNT(*) FROM Employee WHERE FirstName = 'Written'"))
                 .toInt(),
             1);

    // Each sees the other's committed rows once it reads again.
    ds->refresh();
    QCOMPARE(ds->recordCount(), 3 * kPage + 1);
    QVERIFY(ds->locate(QStringLiteral("SSN"), {QStringLiteral("200-00-0001")}));
    QCOMPARE(ds->recNo(), 1);
}

void TestPagedReading::lastReadsFromTheEnd_data()
{
    QTest::addColumn<bool>("query");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("counted"); // counted before, as a window counts its list
    const QString name = QStringLiteral("LastFirstName");
    QTest::newRow("empty") << false << 0 << name << QString() << QString() << false;
    QTest::newRow("fewer rows than a page") << false << kPage - 1 << name << QString() << QString() << false;
    QTest::newRow("exactly one page") << false << kPage << name << QString() << QString() << false;
    QTest::newRow("one more than a page") << false << kPage + 1 << name << QString() << QString() << false;
    QTest::newRow("many pages") << false << 7 * kPage + 3 << name << QString() << QString() << false;
    QTest::newRow("filtered") << false << 7 * kPage << name << "Department = 'D1'"
                              << "WHERE Department = 'D1'" << false;
    QTest::newRow("NULLs and ties in the order")
        << false << 7 * kPage << "Department" << QString() << QString() << false;
    QTest::newRow("query by name") << true << 7 * kPage << name << QString() << QString() << false;
    QTest::newRow("query, NULLs and ties, descending")
        << true << 7 * kPage + 1 << "Department DESC" << QString() << QString() << false;
    QTest::newRow("query, filtered, descending") << true << 7 * kPage << "Department DESC"
                                                 << "Department <> 'D2'"
                                                 << "WHERE Department IS NULL OR Department <> 'D2'" << false;
    QTest::newRow("counted, one more than a page")
        << false << kPage + 1 << name << QString() << QString() << true;
    QTest::newRow("counted, many pages") << false << 7 * kPage + 3 << name << QString() << QString() << true;
    QTest::newRow("counted, query, filtered, descending")
        << true << 7 * kPage << "Department DESC" << "Department <> 'D2'"
        << "WHERE Department IS NULL OR Department <> 'D2'" << true;
}

void TestPagedReading::lastReadsFromTheEnd()
{
    QFETCH(bool, query);
    QFETCH(int, rows);
    QFETCH(QString, order);
    QFETCH(QString, filter);
    QFETCH(QString, where);
    QFETCH(bool, counted);
    addEmployees(rows);
    const QStringList expected = expectedSsns(order, where);
    auto ds = makeDataset(query, order, filter);
    ds->open();
    if (counted) {
        QCOMPARE(ds->recordCount(), int(expected.size()));
        QCOMPARE(ds->fetchedRowCount(), int(expected.size()));
    }
    ds->last();
    QVERIFY(ds->eof());
    QCOMPARE(ds->recordCount(), int(expected.size()));
    QCOMPARE(ds->recNo(), int(expected.size()));
    // Only the first and the last rows are read: those between wait until they are reached.
    QCOMPARE(ds->allRowsFetched(), expected.size() <= 2 * kPage);
    // Backward from the end, through the unread rows, to the first row.
    QStringList seen;
    for (; !ds->bof(); ds->prior()) {
        QCOMPARE(ds->recNo(), int(expected.size() - seen.size()));
        seen.prepend(ds->fieldByName(u"SSN")->asString());
    }
    QCOMPARE(seen, expected);
    QCOMPARE(ds->recordCount(), int(expected.size()));
    QVERIFY(ds->allRowsFetched());
}

void TestPagedReading::rowsBetweenTheEndsAreReadFromEitherSide()
{
    addEmployees(10 * kPage);
    const QStringList expected = expectedSsns(QStringLiteral("LastFirstName"), {});
    auto ds = makeDataset(false, QStringLiteral("LastFirstName"), {});
    ds->open();
    ds->last();
    const Bookmark atEnd = ds->bookmark();
    // Forward from the first row into the unread rows, up to the end.
    ds->first();
    QStringList seen;
    for (; !ds->eof(); ds->next()) {
        QCOMPARE(ds->recNo(), int(seen.size() + 1));
        seen << ds->fieldByName(u"SSN")->asString();
    }
    QCOMPARE(seen, expected);

    // A row in the middle, read from the nearer end, and the values a grid reads by position.
    ds->close();
    ds->open();
    ds->last();
    ds->setRecNo(7 * kPage);
    QCOMPARE(ds->fieldByName(u"SSN")->asString(), expected.at(7 * kPage - 1));
    QVERIFY(!ds->isRowFetched(5 * kPage));
    QVERIFY(ds->ensureRowAt(5 * kPage));
    QCOMPARE(ds->valueAt(5 * kPage, ds->fieldByName(u"SSN")->index()).toString(), expected.at(5 * kPage));
    QVERIFY(ds->gotoBookmark(atEnd));
    QCOMPARE(ds->recNo(), int(expected.size()));
    ds->moveBy(-3 * kPage);
    QCOMPARE(ds->fieldByName(u"SSN")->asString(), expected.at(expected.size() - 1 - 3 * kPage));
}

void TestPagedReading::opensWithTheRowsAskedFor_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("read");
    QTest::newRow("nobody asked: the first row") << 0 << 1;
    QTest::newRow("a screen of rows") << 2 * kPage + 1 << 2 * kPage + 1;
}

void TestPagedReading::opensWithTheRowsAskedFor()
{
    QFETCH(int, asked);
    QFETCH(int, read);
    addEmployees(5 * kPage);
    auto ds = makeDataset(false, QStringLiteral("LastFirstName"), {});
    ds->setFirstPageRows(asked);
    ds->open();
    QCOMPARE(ds->fetchedRowCount(), read);
    // The end is read as far as the start was.
    ds->last();
    QVERIFY(ds->isRowFetched(5 * kPage - read));
    QVERIFY(!ds->isRowFetched(5 * kPage - read - 1));
    // Walking on reads whole pages.
    ds->first();
    ds->moveBy(read);
    QCOMPARE(ds->fetchedRowCount(), 5 * kPage);
    QVERIFY(ds->isRowFetched(read + kPage - 1));
}

// A filter that many rows pass shows its first page read along the index of the list's order, counted
// apart; one that few rows pass is read through the filter's own index. Either way every row comes, in
// order.
void TestPagedReading::filteredPagesFollowTheOrdersIndex_data()
{
    QTest::addColumn<bool>("query");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("index"); // the index the first page is read through
    QTest::newRow("query, many match") << true << "Many" << "Employee_LastFirstName";
    QTest::newRow("table, many match") << false << "Many" << "Employee_LastFirstName";
    QTest::newRow("query, few match") << true << "Few" << "Employee_Department";
}

void TestPagedReading::filteredPagesFollowTheOrdersIndex()
{
    QFETCH(bool, query);
    QFETCH(QString, department);
    QFETCH(QString, index);
    {
        Transaction tx(*m_db);
        for (int i = 1; i <= 5000; ++i)
            Fixture::addEmployee(*m_db, QStringLiteral("1%1").arg(i, 8, 10, QLatin1Char('0')),
                                 QStringLiteral("Name%1").arg((i * 7919) % 5000, 4, 10, QLatin1Char('0')),
                                 QStringLiteral("F"), i % 50 == 0 ? QStringLiteral("Few") : QStringLiteral("Many"));
        tx.commit();
    }
    const QString where = QStringLiteral("WHERE Department = '%1'").arg(department);
    const QStringList expected = expectedSsns(QStringLiteral("LastFirstName"), where);
    auto ds = makeDataset(query, QStringLiteral("LastFirstName"), QStringLiteral("Department = '%1'").arg(department));
    QStringList statements;
    sqlite3_trace_v2(handleOf(*m_db), SQLITE_TRACE_STMT, recordStatement, &statements);
    ds->open();
    sqlite3_trace_v2(handleOf(*m_db), 0, nullptr, nullptr);

    // The matches are counted no further than the choice between the two needs: counting them all is left
    // to whoever shows the count, which the list does off the thread that waits for the first page.
    for (const QString &sql : std::as_const(statements)) {
        if (sql.contains(QLatin1String("COUNT(")))
            QVERIFY2(sql.contains(QLatin1String(" LIMIT ")), qPrintable(sql));
    }
    const auto page = std::find_if(statements.cbegin(), statements.cend(),
                                   [](const QString &sql) { return sql.contains(QLatin1String(":kodal_limit")); });
    QVERIFY(page != statements.cend());
    const QStringList plan = queryPlan(*m_db, *page);
    QVERIFY2(plan.join(u'\n').contains(QLatin1String("USING INDEX ") + index), qPrintable(plan.join(u'\n')));
    // Sorting every match for the first page is what the order's index spares.
    if (index == QLatin1String("Employee_LastFirstName"))
        QVERIFY2(!plan.contains(QLatin1String("USE TEMP B-TREE FOR ORDER BY")), qPrintable(plan.join(u'\n')));
    QCOMPARE(ds->recordCount(), int(expected.size()));
    QStringList seen;
    for (ds->first(); !ds->eof(); ds->next())
        seen << ds->fieldByName(u"SSN")->asString();
    QCOMPARE(seen, expected);
}

QTEST_GUILESS_MAIN(TestPagedReading)
#include "tst_pagedreading.moc"
