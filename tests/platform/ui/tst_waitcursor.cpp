// The wait cursor: set for a scope, back however the scope ends, nested guards, and the ordinary cursor for
// a box shown in the middle of a long job.
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QTest>

#include <stdexcept>

using namespace kodal::ui;

namespace {

// The shape of the cursor over the program's windows; Qt::ArrowCursor when none is set over them.
Qt::CursorShape shownShape()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

} // namespace

class TestWaitCursor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void restoredHoweverTheScopeEnds_data();
    void restoredHoweverTheScopeEnds();
    void nestedGuards();
    void ordinaryCursorLiftsEveryWaitCursor();
};

void TestWaitCursor::cleanup()
{
    // A failed test must not leave its cursor to the next one.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void TestWaitCursor::restoredHoweverTheScopeEnds_data()
{
    QTest::addColumn<bool>("throws");
    QTest::newRow("scope ends") << false;
    QTest::newRow("exception leaves the scope") << true;
}

void TestWaitCursor::restoredHoweverTheScopeEnds()
{
    QFETCH(bool, throws);
    Qt::CursorShape during = Qt::ArrowCursor;
    try {
        const WaitCursor wait;
        during = shownShape();
        if (throws)
            throw std::runtime_error("the job failed");
    } catch (const std::runtime_error &) {
    }
    QCOMPARE(during, Qt::WaitCursor);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestWaitCursor::nestedGuards()
{
    {
        const WaitCursor outer;
        {
            const WaitCursor inner;
            QCOMPARE(shownShape(), Qt::WaitCursor);
        }
        // The outer job is still running.
        QCOMPARE(shownShape(), Qt::WaitCursor);
    }
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestWaitCursor::ordinaryCursorLiftsEveryWaitCursor()
{
    QGuiApplication::setOverrideCursor(Qt::BusyCursor); // set by someone else, kept as it was
    {
        const WaitCursor outer;
        const WaitCursor inner;
        {
            const OrdinaryCursor lifted;
            QVERIFY(!QGuiApplication::overrideCursor());
        }
        QCOMPARE(shownShape(), Qt::WaitCursor);
    }
    QCOMPARE(shownShape(), Qt::BusyCursor);
    QGuiApplication::restoreOverrideCursor();
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(TestWaitCursor)
#include "tst_waitcursor.moc"
