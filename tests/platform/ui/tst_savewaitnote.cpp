// A save that meets another copy's long save: it waits past the old fixed five seconds with the wait cursor,
// shows after a while that another Kodal user is saving while the event loop keeps running, and stops at
// once when the user gives up. The other copy is a second process holding the write lock.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "platform/data/BusyWait.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/RowReader.h"
#include "platform/ui/SaveWaitNote.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kodal;
using kodal::test::Fixture;
using kodal::test::TestEnvironment;

namespace {

QDialog *shownNote()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("SaveWaitNote") && widget->isVisible())
            return qobject_cast<QDialog *>(widget);
    }
    return nullptr;
}

} // namespace

class TestSaveWaitNote : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void saveWaitsPastALongSave();
    void givingUpStopsTheSave();

private:
    void startPeer(const QString &milliseconds);
    QStringList ssns();

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<data::Database> m_db;
    std::unique_ptr<QProcess> m_peer;
};

void TestSaveWaitNote::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    data::BusyWait::setHook(&ui::SaveWaitNote::keepWaiting);
    ui::SaveWaitNote::setNoteDelay(300);
}

void TestSaveWaitNote::cleanup()
{
    data::BusyWait::setHook({});
    if (m_peer) {
        m_peer->kill();
        m_peer->waitForFinished(30000);
        m_peer.reset();
    }
    m_db.reset();
    m_env.reset();
}

// Another copy saves one employee (SSN 200) and keeps its write lock for the given time.
void TestSaveWaitNote::startPeer(const QString &milliseconds)
{
    m_peer = std::make_unique<QProcess>();
    m_peer->start(QStringLiteral(KODAL_PEER), {m_env->programDirectory(), QStringLiteral("lock"), milliseconds,
                                                QStringLiteral("200")});
    QVERIFY(m_peer->waitForStarted());
    QByteArray out;
    while (!out.contains("locked")) {
        QVERIFY2(m_peer->waitForReadyRead(30000), m_peer->readAllStandardError().constData());
        out += m_peer->readAllStandardOutput();
    }
}

QStringList TestSaveWaitNote::ssns()
{
    QStringList list;
    data::RowReader q(*m_db, QStringLiteral("SELECT SSN FROM Employee ORDER BY SSN"));
    while (q.next())
        list.append(q.value(u"SSN").toString());
    return list;
}

void TestSaveWaitNote::saveWaitsPastALongSave()
{
    startPeer(QStringLiteral("5500"));
    // What the user sees during the wait, looked at from the event loop the wait keeps running.
    int ticks = 0;
    bool waitCursorFirst = false;
    QString noteText;
    QTimer watcher;
    watcher.setInterval(50);
    connect(&watcher, &QTimer::timeout, this, [&] {
        ++ticks;
        const QCursor *cursor = QGuiApplication::overrideCursor();
        if (ticks == 2)
            waitCursorFirst = cursor && cursor->shape() == Qt::WaitCursor && !shownNote();
        if (QDialog *note = shownNote())
            noteText = note->findChild<QLabel *>(QStringLiteral("NoteLabel"))->text();
    });
    watcher.start();
    QElapsedTimer waited;
    waited.start();
    try {
        Fixture::addEmployee(*m_db, QStringLiteral("300"), QStringLiteral("Waits"), QStringLiteral("Long"));
    } catch (const data::DatabaseError &e) {
        QFAIL(qPrintable(e.message()));
    }
    QVERIFY(waited.elapsed() > 5000);
    QVERIFY(ticks > 20);
    QVERIFY(waitCursorFirst);
    QVERIFY(noteText.contains(QLatin1String("Another Kodal user is saving")));
    QVERIFY(noteText.contains(QLatin1String("go on by itself")));
    // The wait over, the note and the cursor go.
    QTRY_VERIFY(!shownNote());
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
    // The other copy's end may already have been seen while the wait ran the event loop.
    m_peer->waitForFinished(30000);
    QCOMPARE(m_peer->state(), QProcess::NotRunning);
    QCOMPARE(m_peer->exitCode(), 0);
    QCOMPARE(ssns(), (QStringList{"200", "300"}));
}

void TestSaveWaitNote::givingUpStopsTheSave()
{
    startPeer(QStringLiteral("60000"));
    bool clicked = false;
    QTimer clicker;
    clicker.setInterval(50);
    connect(&clicker, &QTimer::timeout, this, [&] {
        if (QDialog *note = shownNote(); note && !clicked) {
            QTest::mouseClick(note->findChild<QPushButton *>(QStringLiteral("GiveUpBtn")), Qt::LeftButton);
            clicked = true;
        }
    });
    clicker.start();
    QElapsedTimer waited;
    waited.start();
    try {
        Fixture::addEmployee(*m_db, QStringLiteral("300"), QStringLiteral("Gives"), QStringLiteral("Up"));
        QFAIL("the save went on after the user gave up");
    } catch (const data::DatabaseError &e) {
        QCOMPARE(e.kind(), data::DatabaseError::Kind::Locked);
    }
    QVERIFY(clicked);
    QVERIFY(waited.elapsed() < 5000);
    QTRY_VERIFY(!shownNote());
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
    m_peer->kill();
    QVERIFY(m_peer->waitForFinished(30000));
    QCOMPARE(ssns(), QStringList());
}

QTEST_MAIN(TestSaveWaitNote)
#include "tst_savewaitnote.moc"
