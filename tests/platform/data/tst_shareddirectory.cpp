// Two processes on one data directory: this test and a second process (a small helper built for the test,
// and the sqlite3 command-line tool) open, write and close the same database; every save survives, each
// side sees the other's committed rows, taking turns never reports a lock, and a killed process leaves the
// other's data intact.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "platform/data/Database.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/RowReader.h"
#include "platform/data/SqlCommand.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace kodal::data;
using kodal::test::Fixture;
using kodal::test::TestEnvironment;

class TestSharedDirectory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void savesSurviveAnotherProcess();
    void eachSeesTheOthersRows();
    void takingTurnsNeverReportsALock();
    void killedProcessLeavesTheOthersData();
    void openingWhileAnotherCopySaves();
    void writeWaitsPastALongSave();

private:
    // Runs the helper to its end; its output, or a failed test when it does not succeed.
    QByteArray runPeer(const QStringList &arguments);
    void startPeer(QProcess &peer, const QStringList &arguments, const QByteArray &waitFor);
    int countFromPeer();
    QStringList ssns(Database &db);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
};

void TestSharedDirectory::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
}

void TestSharedDirectory::cleanup()
{
    m_db.reset();
    m_env.reset();
}

QByteArray TestSharedDirectory::runPeer(const QStringList &arguments)
{
    QProcess peer;
    peer.start(QStringLiteral(KODAL_PEER), QStringList{m_env->programDirectory()} + arguments);
    if (!peer.waitForFinished(30000) || peer.exitStatus() != QProcess::NormalExit || peer.exitCode() != 0)
        qWarning("kodal-peer %s failed: %s", qPrintable(arguments.join(u' ')),
                 peer.readAllStandardError().constData());
    return peer.exitCode() == 0 ? peer.readAllStandardOutput() : QByteArray("failed");
}

void TestSharedDirectory::startPeer(QProcess &peer, const QStringList &arguments, const QByteArray &waitFor)
{
    peer.start(QStringLiteral(KODAL_PEER), QStringList{m_env->programDirectory()} + arguments);
    QVERIFY(peer.waitForStarted());
    QByteArray out;
    while (!out.contains(waitFor)) {
        QVERIFY2(peer.waitForReadyRead(30000), peer.readAllStandardError().constData());
        out += peer.readAllStandardOutput();
    }
}

int TestSharedDirectory::countFromPeer()
{
    bool ok = false;
    const int count = runPeer({QStringLiteral("count")}).split('\n').value(0).toInt(&ok);
    return ok ? count : -1;
}

QStringList TestSharedDirectory::ssns(Database &db)
{
    QStringList list;
    RowReader q(db, QStringLiteral("SELECT SSN FROM Employee ORDER BY SSN"));
    while (q.next())
        list.append(q.value(u"SSN").toString());
    return list;
}

void TestSharedDirectory::savesSurviveAnotherProcess()
{
    Fixture::addEmployee(*m_db, QStringLiteral("100"), QStringLiteral("First"), QStringLiteral("Save"));
    // A second database of this process on the same file, as the login and the data module have.
    const auto second = m_env->openDatabase();
    QCOMPARE(runPeer({QStringLiteral("write"), QStringLiteral("200")}), QByteArray("done\n"));
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (!sqlite3.isEmpty()) {
        QProcess reader;
        reader.start(sqlite3, {m_db->filePath(), QStringLiteral("SELECT COUNT(*) FROM Employee;")});
        QVERIFY(reader.waitForFinished(30000));
        QCOMPARE(reader.readAllStandardOutput().trimmed(), QByteArray("2"));
    }
    // Saved after the other processes opened and closed the file: it must reach the file they see.
    Fixture::addEmployee(*m_db, QStringLiteral("300"), QStringLiteral("Third"), QStringLiteral("Save"));
    Fixture::addEmployee(*second, QStringLiteral("400"), QStringLiteral("Fourth"), QStringLiteral("Save"));
    QCOMPARE(countFromPeer(), 4);
    QCOMPARE(ssns(*m_db), (QStringList{"100", "200", "300", "400"}));
}

void TestSharedDirectory::eachSeesTheOthersRows()
{
    Fixture::addEmployee(*m_db, QStringLiteral("100"), QStringLiteral("Here"), QStringLiteral("Row"));
    auto list = Fixture::employeeQuery(*m_db);
    list->open();
    QCOMPARE(list->recordCount(), 1);
    QCOMPARE(runPeer({QStringLiteral("write"), QStringLiteral("200")}), QByteArray("done\n"));
    list->refresh();
    QCOMPARE(list->recordCount(), 2);
    Fixture::addEmployee(*m_db, QStringLiteral("300"), QStringLiteral("Here"), QStringLiteral("Again"));
    QCOMPARE(countFromPeer(), 3);
}

void TestSharedDirectory::takingTurnsNeverReportsALock()
{
    QProcess peer;
    // The other process is in the middle of a save when this one saves: this one waits its turn.
    startPeer(peer, {QStringLiteral("lock"), QStringLiteral("300"), QStringLiteral("200")}, "locked");
    try {
        Fixture::addEmployee(*m_db, QStringLiteral("100"), QStringLiteral("Waits"), QStringLiteral("Turn"));
    } catch (const DatabaseError &e) {
        QFAIL(qPrintable(e.message()));
    }
    QVERIFY(peer.waitForFinished(30000));
    QCOMPARE(peer.exitCode(), 0);
    QCOMPARE(ssns(*m_db), (QStringList{"100", "200"}));
}

void TestSharedDirectory::killedProcessLeavesTheOthersData()
{
    Fixture::addEmployee(*m_db, QStringLiteral("100"), QStringLiteral("Before"), QStringLiteral("Kill"));
    QProcess peer;
    startPeer(peer, {QStringLiteral("hold"), QStringLiteral("200")}, "holding");
    peer.kill(); // SIGKILL in the middle of its transaction
    QVERIFY(peer.waitForFinished(30000));
    QCOMPARE(ssns(*m_db), (QStringList{"100", "200"}));
    Fixture::addEmployee(*m_db, QStringLiteral("300"), QStringLiteral("After"), QStringLiteral("Kill"));
    QCOMPARE(SqlCommand::scalar(*m_db, QStringLiteral("PRAGMA integrity_check")).toString(),
             QStringLiteral("ok"));

    // And the other way round: this side's saves survive a killed first copy, which the peer stands for.
    m_db.reset();
    QProcess first;
    startPeer(first, {QStringLiteral("hold"), QStringLiteral("400")}, "holding");
    first.kill();
    QVERIFY(first.waitForFinished(30000));
    QCOMPARE(countFromPeer(), 4);
    m_db = m_env->openDatabase();
    QCOMPARE(ssns(*m_db), (QStringList{"100", "200", "300", "400"}));
}

void TestSharedDirectory::openingWhileAnotherCopySaves()
{
    // This copy is in the middle of a save when another copy starts: the other opens the current database
    // without needing the write lock, and reads at once.
    Fixture::addEmployee(*m_db, QStringLiteral("100"), QStringLiteral("Before"), QStringLiteral("Save"));
    m_db->startTransaction();
    Fixture::addEmployee(*m_db, QStringLiteral("200"), QStringLiteral("Long"), QStringLiteral("Save"));
    QProcess peer;
    startPeer(peer, {QStringLiteral("count")}, "\n");
    m_db->commit();
    QVERIFY(peer.waitForFinished(30000));
    QVERIFY2(peer.exitCode() == 0, peer.readAllStandardError().constData());
}

void TestSharedDirectory::writeWaitsPastALongSave()
{
    // The other copy saves for longer than the old fixed wait of five seconds. This copy's transaction reads
    // before it writes, as the cascades do: it waits for the other's save, then both rows land.
    Fixture::addEmployee(*m_db, QStringLiteral("100"), QStringLiteral("Before"), QStringLiteral("Save"));
    QProcess peer;
    startPeer(peer, {QStringLiteral("lock"), QStringLiteral("5500"), QStringLiteral("200")}, "locked");
    QElapsedTimer waited;
    waited.start();
    try {
        Transaction transaction(*m_db);
        const int before = SqlCommand::scalar(*m_db, QStringLiteral("SELECT COUNT(*) FROM Employee")).toInt();
        Fixture::addEmployee(*m_db, QStringLiteral("300"), QStringLiteral("Count %1").arg(before),
                             QStringLiteral("Waited"));
        transaction.commit();
    } catch (const DatabaseError &e) {
        QFAIL(qPrintable(e.message()));
    }
    QVERIFY(waited.elapsed() > 5000);
    QVERIFY(peer.waitForFinished(30000));
    QCOMPARE(peer.exitCode(), 0);
    QCOMPARE(ssns(*m_db), (QStringList{"100", "200", "300"}));
    QCOMPARE(SqlCommand::scalar(*m_db, QStringLiteral("SELECT LastName FROM Employee WHERE SSN = '300'"))
                 .toString(),
             QStringLiteral("Count 2"));
}

QTEST_GUILESS_MAIN(TestSharedDirectory)
#include "tst_shareddirectory.moc"
