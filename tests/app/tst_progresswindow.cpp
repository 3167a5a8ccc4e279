// The progress window: its form, its bar stepped once per row, and the window freed however its job ends.
#include "app/BusyBar.h"
#include "app/ProgressWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QTest>

#include <stdexcept>

using kodal::app::BusyBar;
using kodal::app::ProgressWindow;

namespace {

// Checks ProgressWindow both when built directly and through its static run, which shows a window,
// passes it to the job and frees it when the job returns or throws. progressWindowsAround counts
// the top-level ProgressWindows still alive, and QPointer watches a single window, so together
// they show that run freed the window. onScreen and drawn take the same widget from the window
// system and from Qt's own rendering, and the progress tests compare the two to show that the
// screen is up to date while the job holds the thread.
int progressWindowsAround()
{
    int n = 0;
    for (const QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<const ProgressWindow *>(w) ? 1 : 0;
    return n;
}

// What the screen shows of `part` of `window`: the window system's picture, not the widget's own rendering.
QImage onScreen(QWidget &window, QWidget &part)
{
    // The part's offset in the window picks out the rectangle taken from the native window. Both
    // helpers convert to RGB32 so that QImage equality compares pixels rather than formats.
    const QPoint at = part.mapTo(&window, QPoint(0, 0));
    return window.screen()
        ->grabWindow(window.winId(), at.x(), at.y(), part.width(), part.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage drawn(QWidget &part)
{
    return part.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Each test builds its own window or calls run, so no state carries from one test to the next.
class TestProgressWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void form();
    void busyBarHiddenAndStill();
    void barStandsAtEachRow_data();
    void barStandsAtEachRow();
    void runShowsTheWindowForTheJob();
    void windowFreedWhenTheJobThrows();
    void staysWhileTheJobRuns_data();
    void staysWhileTheJobRuns();
    void onTheScreenWhileTheJobRuns_data();
    void onTheScreenWhileTheJobRuns();
};

void TestProgressWindow::form()
{
    ProgressWindow window;
    QCOMPARE(window.objectName(), QStringLiteral("frmProgressBar"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Leave Tallies"));
    QCOMPARE(window.size(), QSize(265, 90));
    // The window offers no close button in its title bar.
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblProgressMsg"))->text(),
             QStringLiteral("Please wait while files are being updated..."));
    QCOMPARE(window.progressBar()->objectName(), QStringLiteral("ProgressBar1"));
    QCOMPARE(window.progressBar()->value(), 0);
}

void TestProgressWindow::busyBarHiddenAndStill()
{
    ProgressWindow window;
    // The busy bar's panel must be hidden after the window is painted, and the bar must not be
    // animated.
    window.showPainted();
    BusyBar *bar = window.busyBar();
    QCOMPARE(bar->objectName(), QStringLiteral("DistractBar1"));
    QVERIFY(!window.findChild<QWidget *>(QStringLiteral("pnlDistractBar"))->isVisible());
    QVERIFY(!bar->isAnimated());
    QCOMPARE(bar->barCount(), 20);
    QCOMPARE(bar->barSpacing(), 1);
    QCOMPARE(bar->interval(), 200);
    QCOMPARE(bar->process(), BusyBar::Process::FillLeft);
    QCOMPARE(bar->lineColor(), QColor(128, 128, 128));
    // The bar's background and its off colour both follow the window's palette, so the bar blends
    // into the window.
    QCOMPARE(bar->backgroundColor(), window.palette().color(QPalette::Window));
    QCOMPARE(bar->barColorOff(), window.palette().color(QPalette::Window));
}

void TestProgressWindow::barStandsAtEachRow_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("one") << 1;
    QTest::newRow("a few") << 7;
    QTest::newRow("more than the bar's steps") << 2500;
}

void TestProgressWindow::barStandsAtEachRow()
{
    QFETCH(int, rows);
    ProgressWindow window;
    window.showPainted();
    for (int row = 1; row <= rows; ++row) {
        // Each call sets both the maximum and the value. For example, with 7 rows, after
        // advance(3, 7) the bar stands at 3 of 7.
        window.advance(row, rows);
        QCOMPARE(window.progressBar()->maximum(), rows);
        QCOMPARE(window.progressBar()->value(), row);
    }
}

void TestProgressWindow::runShowsTheWindowForTheJob()
{
    // QPointer becomes null when the window is deleted, so a null pointer after run shows that run
    // deleted the window it passed to the job.
    QPointer<ProgressWindow> seen;
    bool shown = false;
    QString caption;
    ProgressWindow::run(QStringLiteral("Update Wages Table"), [&](ProgressWindow &window) {
        seen = &window;
        shown = window.isVisible();
        caption = window.windowTitle();
    });
    QVERIFY(shown);
    QCOMPARE(caption, QStringLiteral("Update Wages Table"));
    QVERIFY(seen.isNull());
    QCOMPARE(progressWindowsAround(), 0);
}

void TestProgressWindow::windowFreedWhenTheJobThrows()
{
    QPointer<ProgressWindow> seen;
    // The exception must come out of run, and the window must still be deleted, with no
    // ProgressWindow left among the top-level widgets.
    QVERIFY_THROWS_EXCEPTION(
        std::runtime_error, ProgressWindow::run(QStringLiteral("Leave Tallies"), [&](ProgressWindow &window) {
            seen = &window;
            window.advance(1, 2);
            throw std::runtime_error("the job failed");
        }));
    QVERIFY(seen.isNull());
    QCOMPARE(progressWindowsAround(), 0);
}

void TestProgressWindow::staysWhileTheJobRuns_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("close") << false;
    QTest::newRow("Esc") << true;
}

// Neither close nor Esc hides the window while the job is still running. The window is still freed
// once run returns.
void TestProgressWindow::staysWhileTheJobRuns()
{
    QFETCH(bool, escape);
    bool shownAfter = false;
    ProgressWindow::run(QStringLiteral("Leave Tallies"), [&](ProgressWindow &window) {
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (escape)
            QTest::keyClick(&window, Qt::Key_Escape);
        else
            window.close();
        shownAfter = window.isVisible();
    });
    QVERIFY(shownAfter);
    QCOMPARE(progressWindowsAround(), 0);
}

void TestProgressWindow::onTheScreenWhileTheJobRuns_data()
{
    QTest::addColumn<int>("done"); // rows of 10 the job has reached when the screen is looked at
    QTest::newRow("as the job starts") << 0;
    QTest::newRow("halfway") << 5;
    QTest::newRow("at the last row") << 10;
}

// The job keeps the thread and lets no event in: the window, its message and its bar are on the screen all
// the same, from the start, and the bar moves there as the job goes.
void TestProgressWindow::onTheScreenWhileTheJobRuns()
{
    QFETCH(int, done);
    QImage emptyBar, barShown, barDrawn, messageShown, messageDrawn;
    ProgressWindow::run(QStringLiteral("Leave Tallies"), [&](ProgressWindow &window) {
        auto *message = window.findChild<QLabel *>(QStringLiteral("lblProgressMsg"));
        // Taken before any advance, as a picture of the empty bar.
        emptyBar = drawn(*window.progressBar());
        for (int row = 1; row <= done; ++row)
            window.advance(row, 10);
        barShown = onScreen(window, *window.progressBar());
        barDrawn = drawn(*window.progressBar());
        messageShown = onScreen(window, *message);
        messageDrawn = drawn(*message);
    });
    QVERIFY(!barShown.isNull());
    // The screen must match the widget's own rendering even though the job lets no event in. The
    // bar differs from the empty bar exactly when rows are done: with done = 5 the bar stands at 5
    // of 10, so it differs from emptyBar, and done == 0 is false on both sides.
    QCOMPARE(barShown, barDrawn);
    QCOMPARE(messageShown, messageDrawn);
    QCOMPARE(barShown == emptyBar, done == 0);
}

QTEST_MAIN(TestProgressWindow)
#include "tst_progresswindow.moc"
