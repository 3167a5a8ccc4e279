// The employee query: SQL lines replaced by index, parameters, filters over the query, and cached updates
// applied in one transaction, failed (rolled back, cache kept) and cancelled.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "platform/data/FilterParser.h"
#include "platform/data/Query.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/UpdateSql.h"

#include <QTest>

using namespace kodal::data;
using kodal::test::Fixture;
using kodal::test::TestEnvironment;

// Each test starts from the staff fixture and its employee query, switched to cached updates. The
// query's UpdateSql addresses new field values as :Name and, through :OLD_SSN, the key a row had
// when it was read.
class TestQuery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void sqlLinesAndParameters();
    void filterKeepsQueryOrder_data();
    void filterKeepsQueryOrder();
    void badFilterKeepsPreviousFilter();
    void filterTheDatabaseRefusesKeepsPreviousFilter_data();
    void filterTheDatabaseRefusesKeepsPreviousFilter();
    void cachedUpdatesApply();
    void failedApplyRollsBackAndKeepsCache();
    void cancelUpdatesRestoresRows();
    void rowChangedTwiceKeepsItsOldKey();
    void liveQueryWithoutUpdateObjectWritesAtOnce();
    void writesWhileRowsAreReadShowEachRowOnce_data();
    void writesWhileRowsAreReadShowEachRowOnce();
    void pendingUpdatesStayWithTheirRows();

private:
    QString storedFirstName(const QString &ssn);
    QStringList lastNames();

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
    // The query holds a pointer to m_update through setUpdateObject, so cleanup releases the query
    // before the update object.
    std::unique_ptr<Query> m_query;
    std::unique_ptr<UpdateSql> m_update;
};

void TestQuery::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    Fixture::addStaff(*m_db);
    m_query = Fixture::employeeQuery(*m_db);
    m_query->setCachedUpdates(true);
    // One row a page, so that the five rows are still being read while the tests move and write.
    m_query->setPageRows(1);
    m_update = std::make_unique<UpdateSql>();
    // The WHERE clause uses :OLD_SSN, so a row whose SSN was edited is still found under the key
    // it had in the table.
    m_update->modifySql = {QStringLiteral("update Employee"), QStringLiteral("set"), QStringLiteral("SSN = :SSN,"),
                           QStringLiteral("FirstName = :FirstName,"), QStringLiteral("LastName = :LastName,"),
                           QStringLiteral("LastFirstName = :LastFirstName"),
                           QStringLiteral("where"), QStringLiteral("SSN = :OLD_SSN")};
    m_update->insertSql = {QStringLiteral("insert into Employee"),
                           QStringLiteral("(SSN, FirstName, LastName, LastFirstName)"), QStringLiteral("values"),
                           QStringLiteral("(:SSN, :FirstName, :LastName, :LastFirstName)")};
    m_update->deleteSql = {QStringLiteral("delete from Employee"), QStringLiteral("where"),
                           QStringLiteral("SSN = :OLD_SSN")};
    m_query->setUpdateObject(m_update.get());
}

void TestQuery::cleanup()
{
    m_query.reset();
    m_update.reset();
    m_db.reset();
    m_env.reset();
}

QString TestQuery::storedFirstName(const QString &ssn)
{
    return SqlCommand::scalar(*m_db, QStringLiteral("SELECT FirstName FROM Employee WHERE SSN = ?"), {ssn}).toString();
}

QStringList TestQuery::lastNames()
{
    QStringList names;
    // Walking from first to eof moves the current row and reads any pages not yet fetched.
    for (m_query->first(); !m_query->eof(); m_query->next())
        names << m_query->fieldByName(u"LastName")->asString();
    return names;
}

void TestQuery::sqlLinesAndParameters()
{
    m_query->setSqlLine(2, QStringLiteral("WHERE Department = :Dept"));
    m_query->setSqlLine(3, QStringLiteral("ORDER BY LastFirstName DESC"));
    m_query->setParamValue(QStringLiteral("Dept"), QStringLiteral("Sales"));
    m_query->open();
    QCOMPARE(lastNames(), (QStringList{"Cole"}));
    QCOMPARE(m_query->sql().size(), 4);
    m_query->setSqlLine(2, QStringLiteral(" "));
    m_query->open();
    QCOMPARE(lastNames(), (QStringList{"O'Neil", "Drake", "Cole", "Baker", "Abbot"}));
}

void TestQuery::filterKeepsQueryOrder_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("caseInsensitive");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("exact") << "Department = 'Sales'" << false << QStringList{"Cole"};
    // Drake appears only when case is ignored, so the letter case of his department differs from
    // 'Sales'.
    QTest::newRow("case-insensitive") << "Department = 'Sales'" << true << QStringList{"Cole", "Drake"};
    // A trailing * inside the quotes makes the comparison a prefix match.
    QTest::newRow("prefix") << "LastName = 'D*'" << false << QStringList{"Drake"};
    QTest::newRow("prefix any case") << "LastName = 'o*'" << true << QStringList{"O'Neil"};
    // Inside a quoted value a doubled apostrophe stands for one apostrophe.
    QTest::newRow("apostrophe") << "LastName = 'O''Neil'" << false << QStringList{"O'Neil"};
    // Abbot (Finance) and Cole (Sales) are dropped. A row with no department must still pass both
    // <> tests.
    QTest::newRow("restriction keeps empty department")
        << "(Department <> 'Sales') and (Department <> 'Finance')" << false
        << QStringList{"Baker", "Drake", "O'Neil"};
    // Dates in a filter are written month/day/year. All five staff have the same hire date, so the
    // earlier bound in "date before" leaves no row.
    QTest::newRow("date") << "HireDate = '2/14/2001'" << false
                          << QStringList{"Abbot", "Baker", "Cole", "Drake", "O'Neil"};
    QTest::newRow("date before") << "HireDate < '1/1/2001'" << false << QStringList{};
}

void TestQuery::filterKeepsQueryOrder()
{
    QFETCH(QString, filter);
    QFETCH(bool, caseInsensitive);
    m_query->open();
    m_query->setFilterCaseInsensitive(caseInsensitive);
    m_query->setFilter(filter);
    m_query->setFiltered(true);
    QTEST(lastNames(), "names");
    QFETCH(QStringList, names);
    // recordCount must count only the rows that pass the filter, not all five.
    QCOMPARE(m_query->recordCount(), int(names.size()));
}

void TestQuery::badFilterKeepsPreviousFilter()
{
    m_query->open();
    m_query->setFilter(QStringLiteral("Department = 'Finance'"));
    m_query->setFiltered(true);
    // These filters are refused by the parser: one is cut off, one names an unknown column, and
    // one has an impossible date (February 30). Each attempt must leave both the filter text and
    // the shown rows (only Abbot) as they were.
    for (const QString &bad : {QStringLiteral("Department = "), QStringLiteral("Nosuch = 1"),
                               QStringLiteral("HireDate = '2/30/2001'")}) {
        QVERIFY_THROWS_EXCEPTION(FilterError, m_query->setFilter(bad));
        QCOMPARE(m_query->filter(), QStringLiteral("Department = 'Finance'"));
        QCOMPARE(lastNames(), QStringList{QStringLiteral("Abbot")});
    }
}

void TestQuery::filterTheDatabaseRefusesKeepsPreviousFilter_data()
{
    QTest::addColumn<QString>("step"); // how the refused filter comes into force
    QTest::addColumn<bool>("filteredBefore");
    // In "text", a valid filter is in force and the refused text replaces it. In "on", the refused
    // text is stored while filtering is off and fails only when filtering is switched on.
    QTest::newRow("new text while filtered") << "text" << true;
    QTest::newRow("filter switched on") << "on" << false;
}

// Department is a column of the table the query names, so the parser takes it, but the query does not select
// it, so the database refuses the filter over the query's rows.
void TestQuery::filterTheDatabaseRefusesKeepsPreviousFilter()
{
    QFETCH(QString, step);
    QFETCH(bool, filteredBefore);
    const QString previous = QStringLiteral("LastName <> 'Cole'");
    const QString refused = QStringLiteral("Department = 'Sales'");
    m_query->setSqlLine(0, QStringLiteral("SELECT SSN, LastName, FirstName, LastFirstName"));
    m_query->open();
    m_query->setFilter(step == u"text" ? previous : refused);
    m_query->setFiltered(filteredBefore);
    const QStringList rowsBefore = lastNames();
    const QString textBefore = m_query->filter();

    if (step == u"text")
        QVERIFY_THROWS_EXCEPTION(DatabaseError, m_query->setFilter(refused));
    else
        QVERIFY_THROWS_EXCEPTION(DatabaseError, m_query->setFiltered(true));

    QCOMPARE(m_query->filter(), textBefore);
    QCOMPARE(m_query->isFiltered(), filteredBefore);
    // The case setting stays at its default of false, so a failed filter does not change it
    // either.
    QVERIFY(!m_query->filterCaseInsensitive());
    QVERIFY(m_query->isActive());
    QCOMPARE(lastNames(), rowsBefore);
}

void TestQuery::cachedUpdatesApply()
{
    m_query->open();
    m_query->edit(); // Abbot
    m_query->fieldByName(u"FirstName")->setValue(QStringLiteral("Bert"));
    m_query->post();
    // The appended row gets only SSN and FirstName. Its other fields stay empty, which the loop in
    // failedApplyRollsBackAndKeepsCache relies on.
    m_query->append();
    m_query->fieldByName(u"SSN")->setValue(QStringLiteral("100-00-0099"));
    m_query->fieldByName(u"FirstName")->setValue(QStringLiteral("Newt"));
    m_query->post();
    QVERIFY(m_query->locate(QStringLiteral("LastName"), {QStringLiteral("Baker")}));
    m_query->deleteRecord();
    QVERIFY(m_query->updatesPending());
    // Abbot's SSN is 100-00-0002 and his stored first name is Ben. Baker's SSN is 100-00-0004,
    // which is checked as deleted below.
    QCOMPARE(storedFirstName(QStringLiteral("100-00-0002")), QStringLiteral("Ben")); // nothing written yet

    // All three cached changes (edit, insert and delete) are written through the UpdateSql lines.
    // Afterwards nothing is pending.
    m_db->applyUpdates({m_query.get()});
    QVERIFY(!m_query->updatesPending());
    QCOMPARE(storedFirstName(QStringLiteral("100-00-0002")), QStringLiteral("Bert"));
    QCOMPARE(storedFirstName(QStringLiteral("100-00-0099")), QStringLiteral("Newt"));
    QCOMPARE(SqlCommand::scalar(*m_db, QStringLiteral("SELECT COUNT(*) FROM Employee WHERE SSN = ?"),
                                {QStringLiteral("100-00-0004")})
                 .toInt(),
             0);
}

void TestQuery::failedApplyRollsBackAndKeepsCache()
{
    QList<UpdateKind> failed;
    // The handler records which kind of update failed and chooses Fail, so the apply stops and the
    // DatabaseError reaches the caller.
    m_query->updateError().add(
        [&failed](Dataset &, const DatabaseError &e, UpdateKind kind, UpdateAction &action) {
            QVERIFY(e.isKeyViolation());
            failed << kind;
            action = UpdateAction::Fail;
        });
    m_query->open();
    m_query->edit();
    m_query->fieldByName(u"FirstName")->setValue(QStringLiteral("Bert"));
    m_query->post();
    m_query->append();
    m_query->fieldByName(u"SSN")->setValue(QStringLiteral("100-00-0001")); // taken
    m_query->post();

    try {
        m_db->applyUpdates({m_query.get()});
        QFAIL("a duplicate SSN was applied");
    } catch (const DatabaseError &e) {
        QVERIFY(e.isKeyViolation());
    }
    // Only the insert reached the handler. The edit to Abbot was not kept either, because the
    // whole apply was rolled back, as the next checks show.
    QCOMPARE(failed, QList<UpdateKind>{UpdateKind::Insert});
    QVERIFY(!m_db->inTransaction());
    QCOMPARE(storedFirstName(QStringLiteral("100-00-0002")), QStringLiteral("Ben")); // rolled back
    QVERIFY(m_query->updatesPending());

    // Corrected, the same cache applies.
    QVERIFY(m_query->locate(QStringLiteral("SSN"), {QStringLiteral("100-00-0001")}));
    while (!m_query->fieldByName(u"FirstName")->isNull())
        m_query->next();
    m_query->edit();
    m_query->fieldByName(u"SSN")->setValue(QStringLiteral("100-00-0077"));
    m_query->post();
    m_db->applyUpdates({m_query.get()});
    QCOMPARE(storedFirstName(QStringLiteral("100-00-0002")), QStringLiteral("Bert"));
    // Five fixture rows plus the corrected insert make six.
    QCOMPARE(SqlCommand::scalar(*m_db, QStringLiteral("SELECT COUNT(*) FROM Employee")).toInt(), 6);
}

void TestQuery::cancelUpdatesRestoresRows()
{
    m_query->open();
    m_query->edit();
    m_query->fieldByName(u"FirstName")->setValue(QStringLiteral("Bert"));
    m_query->post();
    m_query->last();
    m_query->deleteRecord();
    // Cancelling drops both the edit and the delete, so all five rows return with their read
    // values and nothing is written.
    m_query->cancelUpdates();
    QVERIFY(!m_query->updatesPending());
    QCOMPARE(m_query->recordCount(), 5);
    m_query->first();
    QCOMPARE(m_query->fieldByName(u"FirstName")->asString(), QStringLiteral("Ben"));
    QCOMPARE(storedFirstName(QStringLiteral("100-00-0002")), QStringLiteral("Ben"));
}

void TestQuery::rowChangedTwiceKeepsItsOldKey()
{
    m_query->open();
    m_query->edit();
    // The row is posted under a new SSN and then edited again. After the second post, :OLD_SSN
    // must still be 100-00-0002 so that the modify statement finds the stored row, even though
    // oldValue now shows the posted key.
    m_query->fieldByName(u"SSN")->setValue(QStringLiteral("200-00-0002"));
    m_query->post();
    m_query->edit();
    QCOMPARE(m_query->fieldByName(u"SSN")->oldValue().toString(), QStringLiteral("200-00-0002"));
    m_query->fieldByName(u"FirstName")->setValue(QStringLiteral("Bert"));
    m_query->post();
    m_db->applyUpdates({m_query.get()});
    QCOMPARE(storedFirstName(QStringLiteral("200-00-0002")), QStringLiteral("Bert"));
    // No row is left under the old key, so the scalar look-up gives a null value and toString
    // gives an empty string.
    QCOMPARE(storedFirstName(QStringLiteral("100-00-0002")), QString());
}

void TestQuery::liveQueryWithoutUpdateObjectWritesAtOnce()
{
    // Without an update object and without cached updates, post writes to the table at once.
    m_query->setUpdateObject(nullptr);
    m_query->setCachedUpdates(false);
    m_query->open();
    m_query->edit();
    m_query->fieldByName(u"FirstName")->setValue(QStringLiteral("Bert"));
    m_query->post();
    QCOMPARE(storedFirstName(QStringLiteral("100-00-0002")), QStringLiteral("Bert"));
    // Switching off live requests takes effect on the next open, and edit is then refused.
    m_query->setRequestLive(false);
    m_query->close();
    m_query->open();
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_query->edit());
}

void TestQuery::writesWhileRowsAreReadShowEachRowOnce_data()
{
    QTest::addColumn<bool>("cached");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("apply");
    QTest::addColumn<QStringList>("names");
    const QStringList rest{"Baker", "Cole", "Drake", "O'Neil"};
    QTest::newRow("delete") << false << "delete" << false << rest;
    QTest::newRow("cached delete applied") << true << "delete" << true << rest;
    // A row whose place in the order changes must not come once more from the rows still to be read.
    QTest::newRow("name change") << false << "rename" << false << rest + QStringList{"Abbot"};
    QTest::newRow("cached name change applied") << true << "rename" << true << rest + QStringList{"Abbot"};
    // The appended row sorts after O'Neil, so it is read last, after the unread pages.
    QTest::newRow("cached append applied") << true << "append" << true
                                           << QStringList{"Abbot"} + rest + QStringList{"Zeller"};
}

void TestQuery::writesWhileRowsAreReadShowEachRowOnce()
{
    QFETCH(bool, cached);
    QFETCH(QString, change);
    QFETCH(bool, apply);
    QFETCH(QStringList, names);
    m_query->setCachedUpdates(cached);
    m_query->open();
    // The page size is one row, so only Abbot has been read when the change is made.
    QVERIFY(!m_query->allRowsFetched()); // Abbot read, the rest not yet
    if (change == QLatin1String("delete")) {
        m_query->deleteRecord();
    } else if (change == QLatin1String("rename")) {
        m_query->edit();
        // The new LastFirstName sorts after every other row, so Abbot moves to the end. He must
        // appear there only once and not also come again from the unread pages.
        m_query->fieldByName(u"LastFirstName")->setValue(QStringLiteral("Zz, Ben"));
        m_query->post();
    } else {
        m_query->append();
        m_query->fieldByName(u"SSN")->setValue(QStringLiteral("100-00-0099"));
        m_query->fieldByName(u"LastName")->setValue(QStringLiteral("Zeller"));
        m_query->fieldByName(u"LastFirstName")->setValue(QStringLiteral("Zeller, Zoe"));
        m_query->post();
    }
    if (apply)
        m_db->applyUpdates({m_query.get()});
    // The count must already include rows on pages not yet read, and it must be the same after
    // they are read.
    QCOMPARE(m_query->recordCount(), int(names.size())); // counted while rows are still unread
    QCOMPARE(lastNames(), names);
    QCOMPARE(m_query->recordCount(), int(names.size()));
}

void TestQuery::pendingUpdatesStayWithTheirRows()
{
    const QStringList rest{"Baker", "Cole", "Drake", "O'Neil"};
    m_query->open();
    m_query->deleteRecord(); // Abbot, waiting in the cache
    // Reading the rows again would show Abbot while his delete still waits to be applied.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_query->refresh());
    // Switching a filter on is refused in the same way while the delete is pending. Filtering
    // stays off and the four rows stay as shown.
    m_query->setFilter(QStringLiteral("Department = 'Sales'"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_query->setFiltered(true));
    QVERIFY(!m_query->isFiltered());
    QCOMPARE(lastNames(), rest);
    QVERIFY(m_query->updatesPending());

    // Closing drops what was not applied, so nothing waits for rows that are no longer shown.
    m_query->close();
    m_query->open();
    QVERIFY(!m_query->updatesPending());
    // Nothing is pending after the reopen, so applying writes nothing, Abbot comes back, and the
    // table still holds five rows.
    m_db->applyUpdates({m_query.get()});
    QCOMPARE(lastNames(), QStringList{"Abbot"} + rest);
    QCOMPARE(SqlCommand::scalar(*m_db, QStringLiteral("SELECT COUNT(*) FROM Employee")).toInt(), 5);
}

QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
