// Several listeners on one dataset: after-events reach every one, before-handlers run in turn and the first
// refusal stops the rest and the action, error handlers answer in turn, and a removed handler stays silent.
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

// Each test function gets a fresh environment, a database filled with the staff fixture and a
// closed table over Employee in LastFirstName order, so handlers added by one test never reach the
// next.
class TestDatasetEvents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void everyListenerHearsAnAfterEvent_data();
    void everyListenerHearsAnAfterEvent();
    void beforeHandlersRunInOrderAndTheFirstAbortStops_data();
    void beforeHandlersRunInOrderAndTheFirstAbortStops();
    void removedHandlerIsNotCalled_data();
    void removedHandlerIsNotCalled();
    void firstErrorHandlerToAnswerDecides_data();
    void firstErrorHandlerToAnswerDecides();

private:
    int storedRows() const;

    // Declared in the order they are built; the table holds a raw pointer to the database, and the
    // database comes from the environment, so each must outlive the one after it.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Table> m_table;
};

void TestDatasetEvents::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    Fixture::addStaff(*m_db); // five employees: Abbot, Baker, Cole, Drake, O'Neil
    m_table = std::make_unique<Table>();
    m_table->setObjectName(QStringLiteral("tEmployee"));
    m_table->setDatabase(m_db.get());
    m_table->setTableName(QStringLiteral("Employee"));
    m_table->setIndexFieldNames(QStringLiteral("LastFirstName"));
}

void TestDatasetEvents::cleanup()
{
    // Torn down in reverse: the table is released while its database still exists, and the
    // database while its environment still exists.
    m_table.reset();
    m_db.reset();
    m_env.reset();
}

// Counts rows with SQL straight against the database rather than asking the table, so it shows
// what was really written or removed and not the dataset's own view.
int TestDatasetEvents::storedRows() const
{
    return SqlCommand::scalar(*m_db, QStringLiteral("SELECT COUNT(*) FROM Employee")).toInt();
}

// Runs one of the dataset's actions by a short name.
static void act(Dataset &ds, const QString &action)
{
    // Each name drives one public action; a name not listed here does nothing, so a misspelt row
    // would run no action and its checks would fail.
    if (action == QLatin1String("open")) {
        ds.open();
    } else if (action == QLatin1String("next")) {
        ds.next();
    } else if (action == QLatin1String("edit")) {
        ds.edit();
    } else if (action == QLatin1String("post")) {
        // "post" needs a changed record to save, so it first enters Edit and sets FirstName to
        // "Bert", which the refusal checks later look for in the table.
        ds.edit();
        ds.fieldByName(u"FirstName")->setValue(QStringLiteral("Bert"));
        ds.post();
    } else if (action == QLatin1String("delete")) {
        ds.deleteRecord();
    } else if (action == QLatin1String("append")) {
        ds.append();
    }
}

void TestDatasetEvents::everyListenerHearsAnAfterEvent_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("opened") << "open" << QByteArray(SIGNAL(opened()));
    QTest::newRow("scrolled") << "next" << QByteArray(SIGNAL(scrolled()));
    QTest::newRow("posted") << "post" << QByteArray(SIGNAL(posted()));
    QTest::newRow("record deleted") << "delete" << QByteArray(SIGNAL(recordDeleted()));
}

void TestDatasetEvents::everyListenerHearsAnAfterEvent()
{
    QFETCH(QString, action);
    QFETCH(QByteArray, signal);
    // The table is opened first for every action except "open", because scrolling, posting and
    // deleting need an open dataset; for "open" the spies must already be in place when it opens.
    if (action != QLatin1String("open"))
        m_table->open();
    // The data module and a window both follow the shared dataset: the second must not silence the first.
    QSignalSpy module(m_table.get(), signal.constData());
    // Both spies watch the same signal on the same object, and each must count exactly one
    // emission, so a second connection neither replaces the first nor doubles the event.
    QSignalSpy window(m_table.get(), signal.constData());
    act(*m_table, action);
    QCOMPARE(module.count(), 1);
    QCOMPARE(window.count(), 1);
}

void TestDatasetEvents::beforeHandlersRunInOrderAndTheFirstAbortStops_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("firstRefuses");
    // Each action gives two rows, one where both handlers agree and one where the first refuses:
    // ten rows in all.
    const char *actions[] = {"edit", "post", "delete", "next", "append"};
    for (const char *a : actions) {
        QTest::addRow("%s, both agree", a) << QString::fromLatin1(a) << false;
        QTest::addRow("%s, first refuses", a) << QString::fromLatin1(a) << true;
    }
}

void TestDatasetEvents::beforeHandlersRunInOrderAndTheFirstAbortStops()
{
    QFETCH(QString, action);
    QFETCH(bool, firstRefuses);
    m_table->open();
    // For "post" the edit and the change happen here, before any handler is added, so only the
    // post itself runs under the handlers and the refused post can be expected to stay in Edit.
    if (action == QLatin1String("post")) {
        m_table->edit();
        m_table->fieldByName(u"FirstName")->setValue(QStringLiteral("Bert"));
    }
    // Picks the before-handler list that matches the action; any other name, "append" here, falls
    // through to beforeInsert.
    Dataset::Handlers &handlers = action == QLatin1String("edit")     ? m_table->beforeEdit()
                                  : action == QLatin1String("post")   ? m_table->beforePost()
                                  : action == QLatin1String("delete") ? m_table->beforeDelete()
                                  : action == QLatin1String("next")   ? m_table->beforeScroll()
                                                                      : m_table->beforeInsert();
    QStringList log;
    // The handlers capture log and firstRefuses by reference and are called during the action, so
    // they must run before this function returns.
    handlers.add([&](Dataset &) {
        log << QStringLiteral("first");
        if (firstRefuses)
            throw Abort();
    });
    handlers.add([&](Dataset &) { log << QStringLiteral("second"); });

    bool aborted = false;
    try {
        // For "post" only post() is called, because act() would enter Edit and set the value a
        // second time; both branches are void, so the conditional just chooses which call to make.
        action == QLatin1String("post") ? m_table->post() : act(*m_table, action);
    } catch (const Abort &) {
        aborted = true;
    }
    // Abort thrown inside a before-handler reaches this caller, so an aborted flag equal to
    // firstRefuses shows the refusal was neither swallowed nor raised when nobody refused.
    QCOMPARE(aborted, firstRefuses);
    const QStringList ran = firstRefuses ? QStringList{QStringLiteral("first")}
                                         : QStringList{QStringLiteral("first"), QStringLiteral("second")};
    QCOMPARE(log, ran);
    // A refused action left everything as it was: still on Abbot, nothing written or removed.
    if (firstRefuses) {
        QCOMPARE(m_table->recNo(), 1);
        // A refused post stays in Edit because the edit was entered before the handlers were
        // added; every other refused action leaves the table in Browse.
        QCOMPARE(m_table->state(),
                 action == QLatin1String("post") ? Dataset::State::Edit : Dataset::State::Browse);
        QCOMPARE(m_table->recordCount(), 5);
        QCOMPARE(storedRows(), 5);
        // Looks for "Bert" in the stored rows, so a post that wrote anyway before the abort would
        // fail here.
        QCOMPARE(SqlCommand::scalar(*m_db,
                                    QStringLiteral("SELECT COUNT(*) FROM Employee WHERE FirstName = ?"),
                                    {QStringLiteral("Bert")})
                     .toInt(),
                 0);
    }
}

void TestDatasetEvents::removedHandlerIsNotCalled_data()
{
    QTest::addColumn<bool>("duringRun");
    QTest::newRow("removed before the edit") << false;
    QTest::newRow("removed by an earlier handler during the edit") << true;
}

void TestDatasetEvents::removedHandlerIsNotCalled()
{
    QFETCH(bool, duringRun);
    Dataset::Handlers &handlers = m_table->beforeEdit();
    QStringList log;
    // laterId is captured by reference and set only after the first handler is added, so it holds
    // the second handler's id by the time the first handler runs inside edit().
    int laterId = 0;
    const int firstId = handlers.add([&](Dataset &) {
        log << QStringLiteral("first");
        if (duringRun)
            handlers.remove(laterId);
    });
    // When duringRun is set, the first handler removes this one while the list is being run, and
    // it must then be skipped in that same run, not only in later ones.
    laterId = handlers.add([&](Dataset &) { log << QStringLiteral("removed"); });
    handlers.add([&](Dataset &) { log << QStringLiteral("last"); });
    // Ids must differ between handlers, otherwise removing by laterId could take out the first
    // handler too.
    QVERIFY(firstId != laterId);
    if (!duringRun)
        handlers.remove(laterId);
    m_table->open();
    m_table->edit();
    QCOMPARE(log, (QStringList{QStringLiteral("first"), QStringLiteral("last")}));

    // Removing is by id: an id already removed, or one never given, removes nobody else's handler.
    handlers.remove(laterId);
    handlers.remove(0);
    // cancel() returns the table to Browse so the next edit() runs the beforeEdit handlers again
    // with the log cleared.
    m_table->cancel();
    log.clear();
    m_table->edit();
    QCOMPARE(log, (QStringList{QStringLiteral("first"), QStringLiteral("last")}));
}

void TestDatasetEvents::firstErrorHandlerToAnswerDecides_data()
{
    // Each row gives the two handlers' answers, how often the second must be asked and whether
    // post ends in Abort rather than the DatabaseError.
    QTest::addColumn<DataAction>("firstAnswer");
    QTest::addColumn<DataAction>("secondAnswer");
    QTest::addColumn<int>("secondAsked");
    QTest::addColumn<bool>("aborted");
    // Fail is no answer: the error is passed on unless a later handler answers.
    QTest::newRow("first aborts") << DataAction::Abort << DataAction::Fail << 0 << true;
    QTest::newRow("first passes, second aborts") << DataAction::Fail << DataAction::Abort << 1 << true;
    QTest::newRow("neither answers") << DataAction::Fail << DataAction::Fail << 1 << false;
}

void TestDatasetEvents::firstErrorHandlerToAnswerDecides()
{
    QFETCH(DataAction, firstAnswer);
    QFETCH(DataAction, secondAnswer);
    int secondAsked = 0;
    // Every handler is added before the failing post; the first must see action still at Fail when
    // it is asked.
    m_table->postError().add([&](Dataset &, const DatabaseError &, DataAction &action) {
        QCOMPARE(action, DataAction::Fail);
        action = firstAnswer;
    });
    // In the "first aborts" row this handler is never called (secondAsked stays 0); when it is
    // called, it still sees Fail because the first handler passed the error on.
    m_table->postError().add([&](Dataset &, const DatabaseError &e, DataAction &action) {
        ++secondAsked;
        QVERIFY(e.isKeyViolation());
        QCOMPARE(action, DataAction::Fail);
        action = secondAnswer;
    });
    m_table->open();
    m_table->append();
    m_table->fieldByName(u"SSN")->setValue(QStringLiteral("100-00-0001")); // taken
    bool aborted = false;
    try {
        m_table->post();
        // post() must throw one way or the other: Abort when a handler answered Abort, otherwise
        // the database error itself.
        QFAIL("a duplicate SSN was stored");
    } catch (const Abort &) {
        aborted = true;
    } catch (const DatabaseError &e) {
        // With no answer from any handler, the key violation from the database reaches the caller
        // unchanged.
        QVERIFY(e.isKeyViolation());
    }
    QTEST(aborted, "aborted");
    QTEST(secondAsked, "secondAsked");
    // A refused insert leaves the new record in Insert state, whichever way the error ended, so it
    // can still be corrected or cancelled.
    QCOMPARE(m_table->state(), Dataset::State::Insert);
    // Five rows, as the fixture wrote them: the duplicate was not stored, even with the error
    // passed on.
    QCOMPARE(storedRows(), 5);
}

// The tests need an application object for the event system, but not a GUI one.
QTEST_GUILESS_MAIN(TestDatasetEvents)
#include "tst_datasetevents.moc"
