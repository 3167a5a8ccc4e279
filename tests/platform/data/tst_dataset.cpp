// Dataset states, event order, navigation, editing and errors, on a table of a fresh data directory.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "platform/data/Database.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/Table.h"

#include <QSignalSpy>
#include <QTest>

using namespace kodal::data;
using kodal::test::Fixture;
using kodal::test::TestEnvironment;

class TestDataset : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void eventOrder();
    void editOnEmptyDatasetAppends();
    void navigation_data();
    void navigation();
    void lazyReadingCountsWithoutReadingAll();
    void beforeEventVetoes();
    void keyViolationIsReportedApart();
    void postErrorEventCanAbort();
    void valueLongerThanColumnIsRefused();
    void requiredKeyMustHaveValue();
    void bookmarkReturnsToRow();
    void disabledControlsHoldNotificationsBack();
    void postedRowTakesItsPlaceInIndexOrder();
    void deleteRemovesRowAndKeepsPosition();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Table> m_table;
};

void TestDataset::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    Fixture::addStaff(*m_db);
    m_table = std::make_unique<Table>();
    m_table->setObjectName(QStringLiteral("tEmployee"));
    m_table->setDatabase(m_db.get());
    m_table->setTableName(QStringLiteral("Employee.DB"));
    m_table->setIndexFieldNames(QStringLiteral("LastFirstName"));
}

void TestDataset::cleanup()
{
    m_table.reset();
    m_db.reset();
    m_env.reset();
}

void TestDataset::eventOrder()
{
    QStringList log;
    Table &t = *m_table;
    auto record = [&log](const char *name) { return [&log, name](Dataset &) { log << QLatin1String(name); }; };
    t.beforeOpen = record("beforeOpen");
    t.afterOpen = record("afterOpen");
    t.beforeScroll = record("beforeScroll");
    t.afterScroll = record("afterScroll");
    t.beforeEdit = record("beforeEdit");
    t.afterEdit = record("afterEdit");
    t.beforeInsert = record("beforeInsert");
    t.onNewRecord = record("onNewRecord");
    t.afterInsert = record("afterInsert");
    t.beforePost = record("beforePost");
    t.afterPost = record("afterPost");
    t.beforeCancel = record("beforeCancel");
    t.afterCancel = record("afterCancel");
    t.beforeDelete = record("beforeDelete");
    t.afterDelete = record("afterDelete");
    t.beforeClose = record("beforeClose");
    t.afterClose = record("afterClose");

    t.open();
    t.edit();
    t.fieldByName(u"FirstName")->setValue(QStringLiteral("Benjamin"));
    t.post();
    t.insert();
    t.cancel();
    t.deleteRecord();
    t.close();

    const QStringList expected = {
        QStringLiteral("beforeOpen"),  QStringLiteral("afterOpen"),   QStringLiteral("afterScroll"),
        QStringLiteral("beforeEdit"),  QStringLiteral("afterEdit"),   QStringLiteral("beforePost"),
        QStringLiteral("afterPost"),   QStringLiteral("beforeInsert"), QStringLiteral("beforeScroll"),
        QStringLiteral("onNewRecord"), QStringLiteral("afterInsert"), QStringLiteral("afterScroll"),
        QStringLiteral("beforeCancel"), QStringLiteral("afterCancel"), QStringLiteral("afterScroll"),
        QStringLiteral("beforeDelete"), QStringLiteral("beforeScroll"), QStringLiteral("afterDelete"),
        QStringLiteral("afterScroll"), QStringLiteral("beforeClose"), QStringLiteral("afterClose")};
    QCOMPARE(log, expected);
    QCOMPARE(SqlCommand::scalar(*m_db, QStringLiteral("SELECT FirstName FROM Employee WHERE SSN = ?"),
                                {QStringLiteral("100-00-0002")}),
             QVariant()); // Abbot, Ben was first, renamed, then deleted
    QCOMPARE(SqlCommand::scalar(*m_db, QStringLiteral("SELECT COUNT(*) FROM Employee")).toInt(), 4);
}

void TestDataset::editOnEmptyDatasetAppends()
{
    SqlCommand::exec(*m_db, QStringLiteral("DELETE FROM Employee"));
    m_table->open();
    QVERIFY(m_table->isEmpty());
    QSignalSpy states(m_table.get(), &Dataset::stateChanged);
    m_table->edit();
    QCOMPARE(m_table->state(), Dataset::State::Insert);
    QVERIFY(states.count() >= 1);
    m_table->fieldByName(u"SSN")->setValue(QStringLiteral("999-99-9999"));
    m_table->post();
    QCOMPARE(m_table->recordCount(), 1);
    QCOMPARE(m_table->state(), Dataset::State::Browse);
}

void TestDataset::navigation_data()
{
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QString>("lastName");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<bool>("bof");
    QTest::addColumn<bool>("eof");
    // Order by LastFirstName: Abbot, Baker, Cole, Drake, O'Neil.
    QTest::newRow("opened") << "" << "Abbot" << 1 << true << false;
    QTest::newRow("next") << "n" << "Baker" << 2 << false << false;
    QTest::newRow("prior at first") << "p" << "Abbot" << 1 << true << false;
    QTest::newRow("middle") << "nn" << "Cole" << 3 << false << false;
    QTest::newRow("last") << "l" << "O'Neil" << 5 << false << true;
    QTest::newRow("next past last") << "nnnnnn" << "O'Neil" << 5 << false << true;
    QTest::newRow("last then prior") << "lp" << "Drake" << 4 << false << false;
    QTest::newRow("last then first") << "lf" << "Abbot" << 1 << true << false;
}

void TestDataset::navigation()
{
    QFETCH(QString, moves);
    m_table->open();
    for (const QChar m : moves) {
        switch (m.toLatin1()) {
        case 'n': m_table->next(); break;
        case 'p': m_table->prior(); break;
        case 'l': m_table->last(); break;
        case 'f': m_table->first(); break;
        }
    }
    QTEST(m_table->fieldByName(u"LastName")->asString(), "lastName");
    QTEST(m_table->recNo(), "recNo");
    QTEST(m_table->bof(), "bof");
    QTEST(m_table->eof(), "eof");
}

void TestDataset::lazyReadingCountsWithoutReadingAll()
{
    m_table->open();
    QCOMPARE(m_table->fetchedRowCount(), 1);
    QCOMPARE(m_table->recordCount(), 5);
    QCOMPARE(m_table->fetchedRowCount(), 1);
    m_table->setRecNo(4);
    QCOMPARE(m_table->fieldByName(u"LastName")->asString(), QStringLiteral("Drake"));
    m_table->insert();
    QCOMPARE(m_table->recordCount(), 6);
    m_table->cancel();
    QCOMPARE(m_table->recordCount(), 5);
}

void TestDataset::beforeEventVetoes()
{
    m_table->beforeEdit = [](Dataset &) { throw Abort(); };
    m_table->open();
    QVERIFY_THROWS_EXCEPTION(Abort, m_table->edit());
    QCOMPARE(m_table->state(), Dataset::State::Browse);
}

void TestDataset::keyViolationIsReportedApart()
{
    m_table->open();
    m_table->append();
    m_table->fieldByName(u"SSN")->setValue(QStringLiteral("100-00-0003"));
    try {
        m_table->post();
        QFAIL("a second row with the same SSN was stored");
    } catch (const DatabaseError &e) {
        QVERIFY(e.isKeyViolation());
        QVERIFY2(e.message().contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive), qPrintable(e.message()));
    }
    // The row stays in insert with the user's input, to be corrected.
    QCOMPARE(m_table->state(), Dataset::State::Insert);
    QCOMPARE(m_table->fieldByName(u"SSN")->asString(), QStringLiteral("100-00-0003"));
    m_table->fieldByName(u"SSN")->setValue(QStringLiteral("100-00-0009"));
    m_table->post();
    QCOMPARE(m_table->recordCount(), 6);
}

void TestDataset::postErrorEventCanAbort()
{
    int calls = 0;
    m_table->onPostError = [&calls](Dataset &, const DatabaseError &e, DataAction &action) {
        ++calls;
        QVERIFY(e.isKeyViolation());
        action = DataAction::Abort;
    };
    m_table->open();
    m_table->append();
    m_table->fieldByName(u"SSN")->setValue(QStringLiteral("100-00-0001"));
    QVERIFY_THROWS_EXCEPTION(Abort, m_table->post());
    QCOMPARE(calls, 1);
}

void TestDataset::valueLongerThanColumnIsRefused()
{
    m_table->open();
    m_table->edit();
    try {
        m_table->fieldByName(u"FirstName")->setValue(QString(16, QLatin1Char('x')));
        QFAIL("a 16-character first name was taken");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.kind(), DatabaseError::Kind::Validation);
        QCOMPARE(e.fieldName(), QStringLiteral("FirstName"));
        QVERIFY(e.message().contains(QLatin1String("FirstName")));
    }
    m_table->fieldByName(u"FirstName")->setValue(QString(15, QLatin1Char('x')));
}

void TestDataset::requiredKeyMustHaveValue()
{
    m_table->open();
    m_table->append();
    m_table->fieldByName(u"LastName")->setValue(QStringLiteral("Nokey"));
    try {
        m_table->post();
        QFAIL("an employee without SSN was stored");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.fieldName(), QStringLiteral("SSN"));
    }
}

void TestDataset::bookmarkReturnsToRow()
{
    m_table->open();
    m_table->setRecNo(3);
    const Bookmark mark = m_table->bookmark();
    m_table->last();
    QVERIFY(m_table->gotoBookmark(mark));
    QCOMPARE(m_table->fieldByName(u"LastName")->asString(), QStringLiteral("Cole"));
    m_table->refresh();
    QCOMPARE(m_table->fieldByName(u"LastName")->asString(), QStringLiteral("Cole"));
}

void TestDataset::disabledControlsHoldNotificationsBack()
{
    m_table->open();
    QSignalSpy moved(m_table.get(), &Dataset::currentChanged);
    {
        ControlsDisabler off(m_table.get());
        m_table->next();
        m_table->next();
        QCOMPARE(moved.count(), 0);
    }
    QCOMPARE(moved.count(), 1);
    m_table->next();
    QCOMPARE(moved.count(), 2);
}

void TestDataset::postedRowTakesItsPlaceInIndexOrder()
{
    m_table->open();
    m_table->append();
    m_table->fieldByName(u"SSN")->setValue(QStringLiteral("100-00-0010"));
    m_table->fieldByName(u"LastFirstName")->setValue(QStringLiteral("Aaron, Zoe"));
    m_table->post();
    QCOMPARE(m_table->recNo(), 1);
    QCOMPARE(m_table->fieldByName(u"SSN")->asString(), QStringLiteral("100-00-0010"));
}

void TestDataset::deleteRemovesRowAndKeepsPosition()
{
    m_table->open();
    m_table->last();
    m_table->deleteRecord();
    QCOMPARE(m_table->fieldByName(u"LastName")->asString(), QStringLiteral("Drake"));
    m_table->first();
    m_table->deleteRecord();
    QCOMPARE(m_table->fieldByName(u"LastName")->asString(), QStringLiteral("Baker"));
    QCOMPARE(m_table->recordCount(), 3);
}

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
