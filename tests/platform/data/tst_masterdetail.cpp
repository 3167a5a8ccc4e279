// A detail table following the employee query: rows of the current employee only, newest first, link
// values filled on append, and following held back while the master's controls are disabled.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/Table.h"

#include <QTest>

using namespace kodal::data;
using kodal::test::Fixture;
using kodal::test::TestEnvironment;

// Each test starts from a fresh database with the staff fixture, an employee query as master, a
// DataSource over that query, and an Organization table as detail linked through SSN; the detail
// is opened by each test, not by init.
class TestMasterDetail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void detailFollowsMaster_data();
    void detailFollowsMaster();
    void appendedDetailTakesMasterKey();
    void detailOpenedBeforeMasterFollowsOnceMasterOpens();
    void disabledMasterStopsFollowingUntilEnabled();
    void detailIsEmptyWhileMasterInserts();
    void detailHasFollowedWhenMasterHandlersRun_data();
    void detailHasFollowedWhenMasterHandlersRun();
    void detailEditIsPostedBeforeMasterMoves_data();
    void detailEditIsPostedBeforeMasterMoves();
    void masterClosingDropsDetailEdit_data();
    void masterClosingDropsDetailEdit();

private:
    // Walks the detail from its first row to eof, so it moves the detail's cursor and leaves it at
    // the end; call it only where that position no longer matters.
    QStringList detailDepartments();

    // Declared in the order they depend on each other; cleanup releases them in reverse, so
    // nothing outlives what it points to.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Query> m_master;
    std::unique_ptr<DataSource> m_source;
    std::unique_ptr<Table> m_detail;
};

void TestMasterDetail::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    Fixture::addStaff(*m_db);
    m_master = Fixture::employeeQuery(*m_db);
    // One row a page, so that the five rows are still being read while the tests move and write.
    m_master->setPageRows(1);
    // The source wraps the master so the detail can follow it through setMasterSource below.
    m_source = std::make_unique<DataSource>(m_master.get(), nullptr);
    m_detail = std::make_unique<Table>();
    m_detail->setObjectName(QStringLiteral("tOrganization"));
    m_detail->setDatabase(m_db.get());
    m_detail->setTableName(QStringLiteral("Organization"));
    // This index gives each employee's detail rows the newest-first order that
    // detailFollowsMaster_data lists.
    m_detail->setIndexName(QStringLiteral("ByChangeDate"));
    m_detail->setMasterSource(m_source.get());
    // The detail's rows are limited to those whose SSN equals the master's current SSN.
    m_detail->setMasterFields(QStringLiteral("SSN"));
}

void TestMasterDetail::cleanup()
{
    // The detail goes first because it still holds the source, and the source holds the master.
    m_detail.reset();
    m_source.reset();
    m_master.reset();
    m_db.reset();
    m_env.reset();
}

QStringList TestMasterDetail::detailDepartments()
{
    QStringList list;
    for (m_detail->first(); !m_detail->eof(); m_detail->next())
        list << m_detail->fieldByName(u"Department")->asString();
    return list;
}

void TestMasterDetail::detailFollowsMaster_data()
{
    QTest::addColumn<QString>("ssn");
    QTest::addColumn<QStringList>("departments");
    // Newest first; two rows of one day ordered by time.
    QTest::newRow("three rows") << "100-00-0001" << QStringList{"Sales", "Marketing", "Finance"};
    QTest::newRow("one row") << "100-00-0002" << QStringList{"Finance"};
    // This employee has no Organization rows, so the detail must be empty rather than keep the
    // previous employee's rows.
    QTest::newRow("none") << "100-00-0005" << QStringList{};
}

void TestMasterDetail::detailFollowsMaster()
{
    QFETCH(QString, ssn);
    m_master->open();
    m_detail->open();
    QVERIFY(m_master->locate(QStringLiteral("SSN"), {ssn}));
    QTEST(detailDepartments(), "departments");
}

void TestMasterDetail::appendedDetailTakesMasterKey()
{
    m_master->open();
    m_detail->open();
    QVERIFY(m_master->locate(QStringLiteral("SSN"), {QStringLiteral("100-00-0004")}));
    // The appended row takes SSN from the master's current row before any field is set by hand.
    m_detail->append();
    QCOMPARE(m_detail->fieldByName(u"SSN")->asString(), QStringLiteral("100-00-0004"));
    // Typed as month/day/year, but stored as 2001-02-14, which the scalar query below checks.
    m_detail->fieldByName(u"ChangeDate")->setAsString(QStringLiteral("2/14/2001"));
    m_detail->fieldByName(u"Department")->setValue(QStringLiteral("Shipping"));
    m_detail->post();
    QCOMPARE(SqlCommand::scalar(*m_db, QStringLiteral("SELECT ChangeDate FROM Organization WHERE SSN = ?"),
                                {QStringLiteral("100-00-0004")})
                 .toString(),
             QStringLiteral("2001-02-14"));
    // The new row is the only one shown, so this employee had no Organization rows before the
    // append.
    QCOMPARE(detailDepartments(), QStringList{QStringLiteral("Shipping")});
}

void TestMasterDetail::detailOpenedBeforeMasterFollowsOnceMasterOpens()
{
    m_detail->open();
    // With the master still closed, there is no key to follow, so the detail has no rows.
    QVERIFY(m_detail->isEmpty());
    m_master->open(); // Abbot, Ben first
    QCOMPARE(detailDepartments(), QStringList{QStringLiteral("Finance")});
}

void TestMasterDetail::disabledMasterStopsFollowingUntilEnabled()
{
    m_master->open();
    m_detail->open();
    int scrolls = 0;
    QObject listener;
    // The connection belongs to listener, so it ends when the test returns.
    connect(m_detail.get(), &Dataset::scrolled, &listener, [&scrolls] { ++scrolls; });
    m_master->disableControls();
    // Moving the master while its controls are disabled must not scroll the detail, so the count
    // stays at zero.
    QVERIFY(m_master->locate(QStringLiteral("SSN"), {QStringLiteral("100-00-0001")}));
    QCOMPARE(scrolls, 0);
    m_master->enableControls();
    // Enabling the controls again makes the detail catch up to 100-00-0001 and its three rows.
    QVERIFY(scrolls > 0);
    QCOMPARE(detailDepartments().size(), 3);
}

void TestMasterDetail::detailIsEmptyWhileMasterInserts()
{
    m_master->open();
    m_detail->open();
    QVERIFY(!m_detail->isEmpty());
    // A new master row has no SSN yet, so the detail shows nothing until cancel puts the master
    // back on its old row.
    m_master->append();
    QVERIFY(m_detail->isEmpty());
    m_master->cancel();
    QVERIFY(!m_detail->isEmpty());
}

void TestMasterDetail::detailHasFollowedWhenMasterHandlersRun_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<QStringList>("departments");
    QTest::newRow("move") << false << QStringList{"Sales", "Marketing", "Finance"};
    QTest::newRow("append") << true << QStringList{};
}

void TestMasterDetail::detailHasFollowedWhenMasterHandlersRun()
{
    QFETCH(bool, append);
    m_master->open();
    m_detail->open(); // Abbot, Ben: Finance
    QStringList seen;
    bool called = false;
    // The handler reads the detail from inside the master's scrolled signal, so it checks that the
    // detail has already followed by then.
    const QMetaObject::Connection listening = connect(m_master.get(), &Dataset::scrolled, this, [&] {
        called = true;
        seen = detailDepartments();
    });
    if (append)
        m_master->append();
    else
        QVERIFY(m_master->locate(QStringLiteral("SSN"), {QStringLiteral("100-00-0001")}));
    // Disconnected here because the handler captures locals of this test by reference.
    disconnect(listening);
    QVERIFY(called);
    QTEST(seen, "departments");
}

void TestMasterDetail::detailEditIsPostedBeforeMasterMoves_data()
{
    QTest::addColumn<bool>("masterPosts");
    QTest::addColumn<bool>("fails");
    QTest::newRow("master moves") << false << false;
    QTest::newRow("master moves, detail post fails") << false << true;
    QTest::newRow("master posts") << true << false;
    QTest::newRow("master posts, detail post fails") << true << true;
}

void TestMasterDetail::detailEditIsPostedBeforeMasterMoves()
{
    QFETCH(bool, masterPosts);
    QFETCH(bool, fails);
    m_master->open();
    m_detail->open(); // Abbot, Ben: Finance
    if (fails) {
        // A beforePost handler that throws makes every detail post fail with a validation error.
        m_detail->beforePost().add([](Dataset &) {
            throw DatabaseError(DatabaseError::Kind::Validation,
                                QStringLiteral("The change is not complete."));
        });
    }
    if (masterPosts) {
        // An edited master row takes the post path, which must post the detail first as well.
        m_master->edit();
        m_master->fieldByName(u"FirstName")->setValue(QStringLiteral("Bert"));
    }
    m_detail->edit();
    m_detail->fieldByName(u"Department")->setValue(QStringLiteral("Legal"));
    try {
        // Both the post and the move have to post the pending detail change first.
        masterPosts ? m_master->post() : m_master->next();
        QVERIFY(!fails);
    } catch (const DatabaseError &) {
        QVERIFY(fails);
    }
    // A detail change that cannot be written stops the master, so the detail never shows another
    // employee's rows and a failure is never reported for a master row that was written.
    const bool moved = !masterPosts && !fails;
    // Only a master that was posting and met a detail failure stays in edit; in "master moves" it
    // moves from 100-00-0002 to 100-00-0004, the detail leaves edit, its SSN reads empty, and one
    // Legal row is written.
    QCOMPARE(m_master->isEditing(), masterPosts && fails);
    QCOMPARE(m_master->fieldByName(u"SSN")->asString(),
             moved ? QStringLiteral("100-00-0004") : QStringLiteral("100-00-0002"));
    QCOMPARE(m_detail->isEditing(), fails);
    QCOMPARE(m_detail->fieldByName(u"SSN")->asString(), moved ? QString() : QStringLiteral("100-00-0002"));
    QCOMPARE(SqlCommand::scalar(*m_db,
                                QStringLiteral("SELECT COUNT(*) FROM Organization WHERE Department = ?"),
                                {QStringLiteral("Legal")})
                 .toInt(),
             fails ? 0 : 1);
}

void TestMasterDetail::masterClosingDropsDetailEdit_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("a row that could be written") << false;
    QTest::newRow("a row the database would refuse") << true;
}

void TestMasterDetail::masterClosingDropsDetailEdit()
{
    // Closing is no save: the master closes when its data module goes away or the database switches, and
    // neither may write a half-typed detail row, nor throw from a destructor when the row is refused.
    QFETCH(bool, refused);
    m_master->open();
    m_detail->open(); // Abbot, Ben: Finance
    if (refused) {
        // The same throwing handler is used, so that closing meets a detail post that would fail.
        m_detail->beforePost().add([](Dataset &) {
            throw DatabaseError(DatabaseError::Kind::Validation,
                                QStringLiteral("The change is not complete."));
        });
    }
    m_detail->edit();
    m_detail->fieldByName(u"Department")->setValue(QStringLiteral("Legal"));
    try {
        // The detail edit must be dropped without posting, so nothing may escape from close.
        m_master->close();
    } catch (const DatabaseError &error) {
        QFAIL(qPrintable(QStringLiteral("closing the master threw: ") + error.message()));
    }
    // The detail left edit without writing, and it shows no rows once the master is closed.
    QVERIFY(!m_detail->isEditing());
    QVERIFY(m_detail->isEmpty());
    // No Legal row in either case: the change was discarded, not written.
    QCOMPARE(SqlCommand::scalar(*m_db,
                                QStringLiteral("SELECT COUNT(*) FROM Organization WHERE Department = ?"),
                                {QStringLiteral("Legal")})
                 .toInt(),
             0);
}

QTEST_GUILESS_MAIN(TestMasterDetail)
#include "tst_masterdetail.moc"
