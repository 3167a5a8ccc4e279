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
    void setRecNoPostsBeforeMoving_data();
    void setRecNoPostsBeforeMoving();
    void cancelledInsertReturnsToItsRow_data();
    void cancelledInsertReturnsToItsRow();
    void newRecordHandlerLeavesNoRowBehind_data();
    void newRecordHandlerLeavesNoRowBehind();
    void emptyDatasetStaysAtBothEnds_data();
    void emptyDatasetStaysAtBothEnds();
    void closeDropsAnEditWithoutCancelEvents();
    void newOrderOrFilterPostsTheEdit_data();
    void newOrderOrFilterPostsTheEdit();

private:
    std::unique_ptr<TestEnvironment> m_env;
    // cleanup() resets these in order: the table before the database, and the database before the
    // environment.
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Table> m_table;
};

void TestDataset::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    // Fixture::addStaff fills the Employee table. The navigation rows expect five people, ordered
    // by LastFirstName.
    Fixture::addStaff(*m_db);
    m_table = std::make_unique<Table>();
    m_table->setObjectName(QStringLiteral("tEmployee"));
    m_table->setDatabase(m_db.get());
    m_table->setTableName(QStringLiteral("Employee.DB"));
    m_table->setIndexFieldNames(QStringLiteral("LastFirstName"));
    // One row a page, so that the five rows are still being read while the tests move and write.
    m_table->setPageRows(1);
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
    // Each call returns a handler that logs a fixed name. The name is captured by value, and the
    // log by reference.
    auto handler = [&log](const char *name) {
        return [&log, name](Dataset &) { log << QLatin1String(name); };
    };
    QObject listener; // the slots go with the log they write to
    auto signal = [&](auto which, const char *name) {
        connect(&t, which, &listener, [&log, name] { log << QLatin1String(name); });
    };
    t.beforeOpen().add(handler("beforeOpen"));
    signal(&Dataset::opened, "afterOpen");
    t.beforeScroll().add(handler("beforeScroll"));
    signal(&Dataset::scrolled, "afterScroll");
    t.beforeEdit().add(handler("beforeEdit"));
    signal(&Dataset::editStarted, "afterEdit");
    t.beforeInsert().add(handler("beforeInsert"));
    t.newRecord().add(handler("onNewRecord"));
    signal(&Dataset::insertStarted, "afterInsert");
    t.beforePost().add(handler("beforePost"));
    signal(&Dataset::posted, "afterPost");
    t.beforeCancel().add(handler("beforeCancel"));
    signal(&Dataset::canceled, "afterCancel");
    t.beforeDelete().add(handler("beforeDelete"));
    signal(&Dataset::recordDeleted, "afterDelete");
    t.beforeClose().add(handler("beforeClose"));
    signal(&Dataset::closed, "afterClose");

    // open, edit and post work on Abbot, the first row. The insert is cancelled, which returns to
    // Abbot, so the delete removes him.
    t.open();
    t.edit();
    t.fieldByName(u"FirstName")->setValue(QStringLiteral("Benjamin"));
    t.post();
    t.insert();
    t.cancel();
    t.deleteRecord();
    t.close();

    // Opening and cancelling emit afterScroll without a beforeScroll. insert fires beforeScroll
    // ahead of onNewRecord, and delete fires beforeScroll between beforeDelete and afterDelete.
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
    // On an empty dataset, edit goes to Insert rather than Edit, so the post adds the first row.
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
        // Any other character is ignored.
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
    // With one row a page, open reads only the first row. recordCount still gives 5, because
    // counting gives every row a place without reading it.
    QCOMPARE(m_table->fetchedRowCount(), 1);
    QCOMPARE(m_table->recordCount(), 5);
    // Counted, the rows have places, but are still not read.
    QVERIFY(!m_table->isRowFetched(1));
    QVERIFY(!m_table->isRowFetched(4));
    QVERIFY(!m_table->allRowsFetched());
    // Moving to row 4 reads Drake. The insert counts 6 rows, and the cancel brings the count back
    // to 5.
    m_table->setRecNo(4);
    QCOMPARE(m_table->fieldByName(u"LastName")->asString(), QStringLiteral("Drake"));
    m_table->insert();
    QCOMPARE(m_table->recordCount(), 6);
    m_table->cancel();
    QCOMPARE(m_table->recordCount(), 5);
}

void TestDataset::beforeEventVetoes()
{
    m_table->beforeEdit().add([](Dataset &) { throw Abort(); });
    m_table->open();
    // The Abort thrown by the beforeEdit handler leaves edit() unchanged, and the state stays
    // Browse.
    QVERIFY_THROWS_EXCEPTION(Abort, m_table->edit());
    QCOMPARE(m_table->state(), Dataset::State::Browse);
}

void TestDataset::keyViolationIsReportedApart()
{
    m_table->open();
    m_table->append();
    // 100-00-0003 is the SSN of a row the fixture already made, so the post breaks the unique key.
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
    // After the key is corrected, the same pending row posts, which makes the sixth row.
    m_table->fieldByName(u"SSN")->setValue(QStringLiteral("100-00-0009"));
    m_table->post();
    QCOMPARE(m_table->recordCount(), 6);
}

void TestDataset::postErrorEventCanAbort()
{
    int calls = 0;
    m_table->postError().add([&calls](Dataset &, const DatabaseError &e, DataAction &action) {
        ++calls;
        QVERIFY(e.isKeyViolation());
        // Setting Abort makes post throw Abort in place of the DatabaseError. The handler is
        // called once.
        action = DataAction::Abort;
    });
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
        // The value is refused by setValue itself, not at post. The error names the field.
        m_table->fieldByName(u"FirstName")->setValue(QString(16, QLatin1Char('x')));
        QFAIL("a 16-character first name was taken");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.kind(), DatabaseError::Kind::Validation);
        QCOMPARE(e.fieldName(), QStringLiteral("FirstName"));
        QVERIFY(e.message().contains(QLatin1String("FirstName")));
    }
    // Fifteen characters pass while sixteen are refused, which puts FirstName's length at 15.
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
        // The error names the missing key field, SSN.
        QCOMPARE(e.fieldName(), QStringLiteral("SSN"));
    }
}

void TestDataset::bookmarkReturnsToRow()
{
    m_table->open();
    m_table->setRecNo(3);
    // The bookmark is taken at row 3, Cole. It must bring the cursor back after last(), and
    // refresh must keep it there.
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
        // Moves made while the disabler lives are held back. When it goes, currentChanged is
        // emitted once for both nexts, and later moves notify one by one again.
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
    // "Aaron, Zoe" sorts before "Abbot", so after the post the new row is record 1 and the cursor
    // stays on it.
    m_table->fieldByName(u"LastFirstName")->setValue(QStringLiteral("Aaron, Zoe"));
    m_table->post();
    QCOMPARE(m_table->recNo(), 1);
    QCOMPARE(m_table->fieldByName(u"SSN")->asString(), QStringLiteral("100-00-0010"));
}

void TestDataset::deleteRemovesRowAndKeepsPosition()
{
    m_table->open();
    m_table->last();
    // Deleting O'Neil, the last row, moves the cursor to the new last row, Drake. Deleting Abbot,
    // the first row, moves it to Baker.
    m_table->deleteRecord();
    QCOMPARE(m_table->fieldByName(u"LastName")->asString(), QStringLiteral("Drake"));
    m_table->first();
    m_table->deleteRecord();
    QCOMPARE(m_table->fieldByName(u"LastName")->asString(), QStringLiteral("Baker"));
    QCOMPARE(m_table->recordCount(), 3);
}

void TestDataset::setRecNoPostsBeforeMoving_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<QString>("lastFirstName");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<QString>("lastName");
    // The posted row takes its place in the order first; the record number counts in the new order.
    QTest::newRow("edited row moves to the end") << false << "Zz, Ben" << 1 << "Baker";
    QTest::newRow("appended row moves to the front") << true << "Aaron, Zoe" << 3 << "Baker";
}

void TestDataset::setRecNoPostsBeforeMoving()
{
    QFETCH(bool, append);
    QFETCH(QString, lastFirstName);
    QFETCH(int, recNo);
    m_table->open();
    if (append) {
        m_table->append();
        m_table->fieldByName(u"SSN")->setValue(QStringLiteral("100-00-0010"));
        m_table->fieldByName(u"LastName")->setValue(QStringLiteral("Aaron"));
    } else {
        m_table->edit();
    }
    m_table->fieldByName(u"LastFirstName")->setValue(lastFirstName);
    m_table->setRecNo(recNo);
    // Browse shows that setRecNo posted the pending row before moving.
    QCOMPARE(m_table->state(), Dataset::State::Browse);
    QTEST(m_table->fieldByName(u"LastName")->asString(), "lastName");
    QCOMPARE(m_table->recNo(), recNo);
}

void TestDataset::cancelledInsertReturnsToItsRow_data()
{
    QTest::addColumn<int>("rowsRead");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<bool>("append");
    QTest::addColumn<QString>("lastName");
    // A row count of 6 goes past the five rows and makes every row read. After all are read, an
    // append starts after the last row, and the cancel leaves the cursor on O'Neil.
    QTest::newRow("insert") << 3 << 2 << false << "Baker";
    // While rows are still being read, an appended row follows the current one.
    QTest::newRow("append while reading") << 3 << 1 << true << "Abbot";
    QTest::newRow("append after all rows were read") << 6 << 1 << true << "O'Neil";
}

void TestDataset::cancelledInsertReturnsToItsRow()
{
    QFETCH(int, rowsRead);
    QFETCH(int, recNo);
    QFETCH(bool, append);
    m_table->open();
    m_table->ensureRowsFetched(rowsRead);
    m_table->setRecNo(recNo);
    // Both branches are void calls, which the conditional operator accepts.
    append ? m_table->append() : m_table->insert();
    m_table->cancel();
    QTEST(m_table->fieldByName(u"LastName")->asString(), "lastName");
    QCOMPARE(m_table->recordCount(), 5);
}

void TestDataset::newRecordHandlerLeavesNoRowBehind_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("handler fails") << true;
    QTest::newRow("row left untouched") << false;
}

void TestDataset::newRecordHandlerLeavesNoRowBehind()
{
    QFETCH(bool, fails);
    // The handler fills FirstName and may then throw. A throw must make append fail and leave the
    // dataset out of editing.
    m_table->newRecord().add([fails](Dataset &ds) {
        ds.fieldByName(u"FirstName")->setValue(QStringLiteral("New"));
        if (fails)
            throw DatabaseError(DatabaseError::Kind::General, QStringLiteral("No default for the new row."));
    });
    m_table->open();
    try {
        m_table->append();
        QVERIFY(!fails);
    } catch (const DatabaseError &) {
        QVERIFY(fails);
    }
    // A DatabaseError is expected only in the failing row, and reaching this line at all is
    // expected only in the other one.
    QCOMPARE(m_table->isEditing(), !fails);
    // Leaving the row: what the handler filled in is no change of the user's, so the row is dropped.
    m_table->first();
    QCOMPARE(m_table->state(), Dataset::State::Browse);
    QCOMPARE(m_table->fieldByName(u"LastName")->asString(), QStringLiteral("Abbot"));
    QCOMPARE(m_table->recordCount(), 5);
    QCOMPARE(SqlCommand::scalar(*m_db, QStringLiteral("SELECT COUNT(*) FROM Employee")).toInt(), 5);
}

void TestDataset::emptyDatasetStaysAtBothEnds_data()
{
    QTest::addColumn<QString>("moves");
    QTest::newRow("next") << "n";
    QTest::newRow("prior") << "p";
    QTest::newRow("next then prior") << "np";
    QTest::newRow("prior then next") << "pn";
    QTest::newRow("record number") << "r";
}

void TestDataset::emptyDatasetStaysAtBothEnds()
{
    QFETCH(QString, moves);
    SqlCommand::exec(*m_db, QStringLiteral("DELETE FROM Employee"));
    m_table->open();
    for (const QChar m : moves) {
        switch (m.toLatin1()) {
        // moveBy gives the number of rows actually moved, which is 0 in each direction on an empty
        // dataset. setRecNo(4) leaves it at record 0 with both bof and eof set.
        case 'n': QCOMPARE(m_table->moveBy(3), 0); break;
        case 'p': QCOMPARE(m_table->moveBy(-3), 0); break;
        case 'r': m_table->setRecNo(4); break;
        }
    }
    QVERIFY(m_table->bof());
    QVERIFY(m_table->eof());
    QCOMPARE(m_table->recNo(), 0);
}

void TestDataset::closeDropsAnEditWithoutCancelEvents()
{
    QStringList log;
    // A form that refuses to drop typed input when asked to cancel must not keep the table from closing
    // (a table closes when its data module goes away).
    m_table->beforeCancel().add([&log](Dataset &) {
        log << QStringLiteral("beforeCancel");
        throw Abort();
    });
    QObject listener;
    connect(m_table.get(), &Dataset::scrolled, &listener, [&log] { log << QStringLiteral("afterScroll"); });
    m_table->open();
    m_table->append();
    m_table->fieldByName(u"SSN")->setValue(QStringLiteral("100-00-0010"));
    // The log is cleared after the append, so only what close does is checked. The appended row is
    // not stored, and the count stays 5.
    log.clear();
    m_table->close();
    QVERIFY(!m_table->isActive());
    QCOMPARE(log, QStringList{});
    QCOMPARE(SqlCommand::scalar(*m_db, QStringLiteral("SELECT COUNT(*) FROM Employee")).toInt(), 5);
}

void TestDataset::newOrderOrFilterPostsTheEdit_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("index name") << "index";
    QTest::newRow("index field names") << "fields";
    QTest::newRow("filter case") << "case";
}

void TestDataset::newOrderOrFilterPostsTheEdit()
{
    QFETCH(QString, change);
    m_table->open();
    // The comparison is case-sensitive, so Abbot, SSN 100-00-0002, stays in view and is the row
    // being edited.
    m_table->setFilter(QStringLiteral("LastName <> 'abbot'"));
    m_table->setFiltered(true); // case-sensitive: Abbot stays
    m_table->edit();
    m_table->fieldByName(u"FirstName")->setValue(QStringLiteral("Benjamin"));
    // Each change posts the pending edit before taking effect. With case-insensitive filtering
    // Abbot would drop out of view, yet his new first name is stored.
    if (change == QLatin1String("index"))
        m_table->setIndexName(QStringLiteral("EmployeeID"));
    else if (change == QLatin1String("fields"))
        m_table->setIndexFieldNames(QStringLiteral("FirstName"));
    else
        m_table->setFilterCaseInsensitive(true);
    QCOMPARE(m_table->state(), Dataset::State::Browse);
    QCOMPARE(SqlCommand::scalar(*m_db, QStringLiteral("SELECT FirstName FROM Employee WHERE SSN = ?"),
                                {QStringLiteral("100-00-0002")})
                 .toString(),
             QStringLiteral("Benjamin"));
}

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
