// The busy-indicator bar: its defaults and refused values, the animation strategies and the caption's
// movement tick by tick, the skips, one timer however often it is switched on, and the painted bars.
#include "app/BusyBar.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <stdexcept>

using kodal::app::BusyBar;
using Process = BusyBar::Process;
using TextAnimation = BusyBar::TextAnimation;
using Masks = QList<quint32>;
using Skips = QList<int>;

namespace {

// The masks after each of `ticks` ticks of an animated bar.
Masks run(BusyBar &bar, int ticks)
{
    Masks masks;
    // Calls tick() directly instead of waiting for the timer, so each run is deterministic; the
    // mask is read after the tick has moved, so the first entry already shows one step.
    for (int i = 0; i < ticks; ++i) {
        bar.tick();
        masks.append(bar.enableMask());
    }
    return masks;
}

// Renders the widget afresh on each call, so a state change between two calls shows in the second;
// the point is in widget coordinates.
QRgb pixel(BusyBar &bar, QPoint at)
{
    return bar.grab().toImage().pixel(at);
}

} // namespace

class TestBusyBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults();
    void refusedValuesKeepTheOldOne_data();
    void refusedValuesKeepTheOldOne();
    void barCountCappedAtTheMask();
    void strategies_data();
    void strategies();
    void skips();
    void barCountRestartsTheStrategy();
    void noStrategyStillMovesTheCaption();
    void caption_data();
    void caption();
    void lettersOnBars_data();
    void lettersOnBars();
    void switchedOnTwiceRunsOneTimer();
    void stoppingSwitchesTheBarsOff();
    void paintsBarsGapsAndFrames_data();
    void paintsBarsGapsAndFrames();
    void gradedColours();
};

void TestBusyBar::defaults()
{
    // A bar fresh from its constructor; the pixel tests further down depend on this size, count
    // and spacing.
    BusyBar bar;
    QCOMPARE(bar.size(), QSize(150, 20));
    QCOMPARE(bar.barCount(), 10);
    QCOMPARE(bar.barSpacing(), 3);
    QCOMPARE(bar.interval(), 100);
    QCOMPARE(bar.process(), Process::None);
    QCOMPARE(bar.textAnimation(), TextAnimation::None);
    QCOMPARE(bar.options(), BusyBar::Options(BusyBar::Option::DrawLine) | BusyBar::Option::DrawText);
    QCOMPARE(bar.orientation(), Qt::Horizontal);
    QCOMPARE(bar.barColorOn(), QColor(0, 255, 0));
    QCOMPARE(bar.barColorOff(), QColor(0, 128, 0));
    QCOMPARE(bar.lineColor(), QColor(0, 0, 0));
    QCOMPARE(bar.font().family(), QStringLiteral("Arial"));
    // Switched off by default, so nothing moves until setAnimated(true).
    QVERIFY(!bar.isAnimated());
}

void TestBusyBar::refusedValuesKeepTheOldOne_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("message");
    // Only values below zero are refused: a spacing of 0 is accepted, as gradedColours uses it.
    QTest::newRow("negative spacing") << "barSpacing" << -1 << "Invalid width";
    // Zero and below throw, while a count above MaxBars is clamped instead, as
    // barCountCappedAtTheMask shows.
    QTest::newRow("no bars") << "barCount" << 0 << "Invalid count";
    QTest::newRow("negative bars") << "barCount" << -3 << "Invalid count";
    // A caption offset of 0 is accepted; lettersOnBars sets it.
    QTest::newRow("negative text skip") << "textSkip" << -1 << "Invalid value";
    // Unlike the spacing, a border width of 0 is refused too.
    QTest::newRow("no border") << "barBorderWidth" << 0 << "Invalid width";
    QTest::newRow("negative process skip") << "animProcessSkip" << -1 << "Invalid value";
    QTest::newRow("negative caption skip") << "animTextSkip" << -1 << "Invalid value";
    QTest::newRow("no interval") << "interval" << 0 << "Invalid value";
    QTest::newRow("negative interval") << "interval" << -50 << "Invalid value";
}

void TestBusyBar::refusedValuesKeepTheOldOne()
{
    QFETCH(QString, property);
    QFETCH(int, value);
    QFETCH(QString, message);
    BusyBar bar;
    // One setter per property name lets one test body serve every row; map::at throws
    // std::out_of_range for a name that is not listed, and that exception is not caught below.
    const std::map<QString, std::function<void(int)>> setters = {
        {QStringLiteral("barSpacing"), [&bar](int v) { bar.setBarSpacing(v); }},
        {QStringLiteral("barCount"), [&bar](int v) { bar.setBarCount(v); }},
        {QStringLiteral("textSkip"), [&bar](int v) { bar.setTextSkip(v); }},
        {QStringLiteral("barBorderWidth"), [&bar](int v) { bar.setBarBorderWidth(v); }},
        {QStringLiteral("animProcessSkip"), [&bar](int v) { bar.setAnimProcessSkip(v); }},
        {QStringLiteral("animTextSkip"), [&bar](int v) { bar.setAnimTextSkip(v); }},
        {QStringLiteral("interval"), [&bar](int v) { bar.setInterval(v); }},
    };
    // Read through the Qt property system under the same name, before the setter runs, so the last
    // check can prove the refused value changed nothing.
    const QVariant before = bar.property(property.toLatin1().constData());
    QString thrown;
    try {
        // A refused value must throw std::invalid_argument; if nothing is thrown, thrown stays
        // empty and the message comparison fails.
        setters.at(property)(value);
    } catch (const std::invalid_argument &e) {
        thrown = QString::fromUtf8(e.what());
    }
    QCOMPARE(thrown, message);
    QCOMPARE(bar.property(property.toLatin1().constData()), before);
}

// Each bar is a bit of the 32-bit mask: more bars could never be lit, and the random strategy's range of
// masks would overflow.
void TestBusyBar::barCountCappedAtTheMask()
{
    BusyBar bar;
    // 40 is above the cap and is clamped, not refused as 0 is.
    bar.setBarCount(40);
    QCOMPARE(bar.barCount(), BusyBar::MaxBars);
    bar.setProcess(Process::Random);
    bar.setAnimated(true);
    // Bit 31 is the highest bar once the count is at the cap.
    bar.setBar(31, true);
    QVERIFY(bar.enableMask() & 0x80000000u);
    bool anyHigh = false;
    // Over 64 random ticks the top bit has to come up at least once, showing that the random range
    // spans all 32 bits.
    for (quint32 mask : run(bar, 64))
        anyHigh = anyHigh || (mask & 0x80000000u);
    QVERIFY(anyHigh);

    // With 3 bars every random mask stays within bits 0 to 2, so at most 7.
    bar.setBarCount(3);
    for (quint32 mask : run(bar, 64))
        QVERIFY(mask <= 7u);
}

void TestBusyBar::strategies_data()
{
    QTest::addColumn<Process>("process");
    QTest::addColumn<int>("bars");
    QTest::addColumn<Masks>("masks");
    // Bar 0 is bit 0: with 3 bars ToLeft lights 1, 2, 4 and then wraps straight back to 1.
    QTest::newRow("to left") << Process::ToLeft << 3 << Masks{1, 2, 4, 1};
    QTest::newRow("to right, no blank step") << Process::ToRight << 3 << Masks{4, 2, 1, 4};
    // Bounce turns at each end without repeating it: 4 is followed by 2, and 1 by 2.
    QTest::newRow("bounce") << Process::Bounce << 3 << Masks{1, 2, 4, 2, 1, 2, 4};
    // With 4 bars, 9 is bits 0 and 3 and 6 is bits 1 and 2: the pair meets in the middle and parts
    // again, and each turn shows its mask twice.
    QTest::newRow("double") << Process::Double << 4 << Masks{9, 6, 6, 9, 9};
    // FillLeft lights bits 0 to 2 (1, 3, 7), clears them from bit 0 upward (6, 4), shows one
    // all-off mask and starts again at 1.
    QTest::newRow("fill left") << Process::FillLeft << 3 << Masks{1, 3, 7, 6, 4, 0, 1};
    QTest::newRow("fill right") << Process::FillRight << 3 << Masks{4, 6, 7, 3, 1, 0, 4};
    // Lights first to last, darkens last to first, lights last to first, darkens first to last.
    QTest::newRow("fill bounce") << Process::FillBounce << 3 << Masks{1, 3, 7, 3, 1, 0, 4, 6, 7, 6, 4, 0, 1};
}

void TestBusyBar::strategies()
{
    QFETCH(Process, process);
    QFETCH(int, bars);
    QFETCH(Masks, masks);
    BusyBar bar;
    bar.setBarCount(bars);
    bar.setProcess(process);
    bar.setAnimated(true);
    // Counts emissions of animated, which the ticks in run must produce once each.
    QSignalSpy ticks(&bar, &BusyBar::animated);
    QCOMPARE(run(bar, int(masks.size())), masks);
    QCOMPARE(ticks.count(), masks.size());
}

// With a skip of k a movement happens on every (k + 1)-th tick.
void TestBusyBar::skips()
{
    BusyBar bar;
    bar.setBarCount(3);
    bar.setCaption(QStringLiteral("A"));
    bar.setProcess(Process::ToLeft);
    bar.setTextAnimation(TextAnimation::ToLeft);
    // A process skip of 2 moves the bars on every third tick; a text skip of 1 moves the caption
    // on every second.
    bar.setAnimProcessSkip(2);
    bar.setAnimTextSkip(1);
    bar.setAnimated(true);
    Skips textSkips;
    Masks masks;
    for (int i = 0; i < 6; ++i) {
        bar.tick();
        masks.append(bar.enableMask());
        textSkips.append(bar.textSkip());
    }
    // The mask starts empty, so ToLeft's first lit bar appears only on tick 3 and moves to bit 1
    // on tick 6.
    QCOMPARE(masks, (Masks{0, 0, 1, 1, 1, 2}));
    // The caption moves on ticks 2, 4 and 6; with 3 bars its offset wraps from 2 back to 0.
    QCOMPARE(textSkips, (Skips{0, 1, 1, 2, 2, 0}));
}

void TestBusyBar::barCountRestartsTheStrategy()
{
    BusyBar bar;
    bar.setBarCount(5);
    bar.setProcess(Process::ToLeft);
    bar.setAnimated(true);
    // After three ticks bit 2 is lit; a new count must restart at bit 0 instead of going on to 8.
    QCOMPARE(run(bar, 3), (Masks{1, 2, 4}));
    bar.setBarCount(4);
    QCOMPARE(run(bar, 2), (Masks{1, 2}));
}

void TestBusyBar::noStrategyStillMovesTheCaption()
{
    BusyBar bar;
    // Process stays None, so the hand-set mask 5 (bars 0 and 2) survives every tick.
    bar.setEnableMask(5);
    bar.setCaption(QStringLiteral("AB"));
    bar.setTextAnimation(TextAnimation::ToLeft);
    bar.setAnimated(true);
    QCOMPARE(run(bar, 3), (Masks{5, 5, 5}));
    // The caption still took all three steps, from offset 0 to 3.
    QCOMPARE(bar.textSkip(), 3);
}

void TestBusyBar::caption_data()
{
    QTest::addColumn<TextAnimation>("animation");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<Skips>("skips");
    // With 4 bars the offset runs 1, 2, 3 and wraps to 0.
    QTest::newRow("to left") << TextAnimation::ToLeft << "AB" << Skips{1, 2, 3, 0, 1};
    // ToRight goes the other way, so its first step wraps from 0 to 3.
    QTest::newRow("to right") << TextAnimation::ToRight << "AB" << Skips{3, 2, 1, 0, 3};
    // At offset 2 the two letters fill bars 2 and 3, so Bounce turns there and again at 0.
    QTest::newRow("bounce") << TextAnimation::Bounce << "AB" << Skips{1, 2, 1, 0, 1, 2, 1};
    // A caption longer than the bar has no room to bounce in: it never stands before the first bar.
    QTest::newRow("bounce, long caption") << TextAnimation::Bounce << "ABCDEF" << Skips{0, 1, 0, 1, 0};
}

void TestBusyBar::caption()
{
    QFETCH(TextAnimation, animation);
    QFETCH(QString, caption);
    QFETCH(Skips, skips);
    BusyBar bar;
    bar.setBarCount(4);
    bar.setCaption(caption);
    bar.setTextAnimation(animation);
    bar.setAnimated(true);
    Skips seen;
    // One tick at a time, reading the caption offset after each.
    for (int i = 0; i < skips.size(); ++i) {
        bar.tick();
        seen.append(bar.textSkip());
    }
    QCOMPARE(seen, skips);
}

void TestBusyBar::lettersOnBars_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("skip");
    QTest::addColumn<QString>("letters"); // one per bar, '.' for none
    // Bar b shows letter (b - skip) mod 4 if the caption has one; with skip 0 the fifth letter, E,
    // has no bar.
    QTest::newRow("from the first bar, the rest cut") << "ABCDE" << 0 << "ABCD";
    // With skip 2, bars 0 to 3 get letters 2, 3, 0 and 1, that is C D A B, and E is never shown.
    QTest::newRow("wrapped round from the end") << "ABCDE" << 2 << "CDAB";
    // Letters (0 - 1) mod 4 = 3 and (3 - 1) mod 4 = 2 do not exist in AB, so bars 0 and 3 show
    // none.
    QTest::newRow("short, moved on") << "AB" << 1 << ".AB.";
    QTest::newRow("none") << "" << 0 << "....";
}

void TestBusyBar::lettersOnBars()
{
    QFETCH(QString, caption);
    QFETCH(int, skip);
    QFETCH(QString, letters);
    BusyBar bar;
    bar.setBarCount(4);
    bar.setCaption(caption);
    bar.setTextSkip(skip);
    QString seen;
    for (int b = 0; b < 4; ++b)
        seen.append(bar.letterOnBar(b).isNull() ? QLatin1Char('.') : bar.letterOnBar(b));
    QCOMPARE(seen, letters);
}

void TestBusyBar::switchedOnTwiceRunsOneTimer()
{
    BusyBar bar;
    // A 10 ms interval lets the wait below see three ticks quickly.
    bar.setInterval(10);
    bar.setAnimated(true);
    // Switching on a second time must leave one running timer, not start another.
    bar.setAnimated(true);
    const auto running = [&bar] {
        int n = 0;
        // Only active timers among the bar's children are counted, so a stopped timer kept around
        // does not count.
        for (const QTimer *t : bar.findChildren<QTimer *>())
            n += t->isActive() ? 1 : 0;
        return n;
    };
    QCOMPARE(running(), 1);
    QSignalSpy ticks(&bar, &BusyBar::animated);
    // QTRY_VERIFY spins the event loop until the timer has fired three times, or fails after its
    // default timeout.
    QTRY_VERIFY(ticks.count() >= 3);
    bar.setAnimated(false);
    // Switching off must stop the timer, not just ignore its ticks.
    QCOMPARE(running(), 0);
    QVERIFY(!bar.isAnimated());
}

void TestBusyBar::stoppingSwitchesTheBarsOff()
{
    BusyBar bar;
    bar.setProcess(Process::FillLeft);
    bar.setAnimated(true);
    // With the default 10 bars, FillLeft has bits 0 to 2 lit after three ticks.
    run(bar, 3);
    QCOMPARE(bar.enableMask(), 7u);
    bar.setAnimated(false);
    // Switching off also clears the mask.
    QCOMPARE(bar.enableMask(), 0u);
    // Not animated, the bar shows what it is given and ticks move nothing.
    bar.setEnableMask(2);
    QCOMPARE(run(bar, 2), (Masks{2, 2}));
}

// The default bar, 150 by 20: ten bars 12 wide, 3 apart, from x = 1. Bars 0 and 2 lit.
void TestBusyBar::paintsBarsGapsAndFrames_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<BusyBar::Options>("options");
    QTest::addColumn<QPoint>("at"); // along the bars, across
    QTest::addColumn<QColor>("colour");
    // DrawLine alone draws the frames, plain has no option at all, and Bar3d adds the shading.
    const BusyBar::Options lines = BusyBar::Option::DrawLine;
    const BusyBar::Options plain = {};
    const BusyBar::Options bar3d = BusyBar::Option::Bar3d;
    const QColor lit(0, 255, 0), unlit(0, 128, 0), background(10, 20, 30), black(0, 0, 0);
    for (bool vertical : {false, true}) {
        const char *o = vertical ? "vertical " : "horizontal ";
        // Bar 0 spans x 1 to 12, bar 1 spans 16 to 27 and bar 2 spans 31 to 42: 7, 22 and 37 lie
        // inside them, 14 is in the first gap and 0 is left of bar 0.
        QTest::addRow("%slit bar", o) << vertical << lines << QPoint(7, 10) << lit;
        QTest::addRow("%sunlit bar", o) << vertical << lines << QPoint(22, 10) << unlit;
        QTest::addRow("%sthird bar lit", o) << vertical << lines << QPoint(37, 10) << lit;
        QTest::addRow("%sgap", o) << vertical << lines << QPoint(14, 10) << background;
        QTest::addRow("%smargin", o) << vertical << lines << QPoint(0, 10) << background;
        // x = 1 is bar 0's edge: black with DrawLine, lit without it.
        QTest::addRow("%sframe", o) << vertical << lines << QPoint(1, 10) << black;
        QTest::addRow("%sno frame", o) << vertical << plain << QPoint(1, 10) << lit;
        QTest::addRow("%s3-D bar", o) << vertical << bar3d << QPoint(5, 5) << lit;
        // x = 12 is bar 0's far edge, dark under Bar3d, while (5, 5) inside it stays lit.
        QTest::addRow("%s3-D shadow", o) << vertical << bar3d << QPoint(12, 10) << black;
    }
}

void TestBusyBar::paintsBarsGapsAndFrames()
{
    QFETCH(bool, vertical);
    QFETCH(BusyBar::Options, options);
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    BusyBar bar;
    bar.setBackgroundColor(QColor(10, 20, 30));
    bar.setOptions(options);
    bar.setEnableMask(0b101);
    if (vertical) {
        bar.setOrientation(Qt::Vertical);
        // Swapping both the size and the probe point checks the same offsets along and across the
        // bars.
        bar.resize(20, 150);
        at = at.transposed();
    }
    QCOMPARE(QColor(pixel(bar, at)), colour);
}

// Lit bars graded from the lit colour towards its end colour by (bar + 1) / bars, both ways.
void TestBusyBar::gradedColours()
{
    BusyBar bar;
    // With 40 pixels, 4 bars and no spacing, x = 5, 15 and 35 fall in bars 0, 1 and 3.
    bar.resize(40, 10);
    bar.setBarCount(4);
    bar.setBarSpacing(0);
    bar.setOptions(BusyBar::Option::ColorOnUseEnd);
    bar.setBarColorOn(QColor(0, 200, 100));
    bar.setBarColorOnEnd(QColor(200, 0, 100));
    bar.setEnableMask(0b1111);
    const QImage image = bar.grab().toImage();
    // Bar 0 at 1/4: (0,200,100) + (200,-200,0)/4 = (50,150,100); bar 1 at 2/4 gives (100,100,100),
    // and bar 3 at 4/4 gives the end colour itself.
    QCOMPARE(QColor(image.pixel(5, 5)), QColor(50, 150, 100));
    QCOMPARE(QColor(image.pixel(15, 5)), QColor(100, 100, 100));
    QCOMPARE(QColor(image.pixel(35, 5)), QColor(200, 0, 100));
    // Unlit bars keep their colour without their own option.
    bar.setEnableMask(0);
    QCOMPARE(QColor(pixel(bar, QPoint(5, 5))), QColor(0, 128, 0));
}

// Creates the application object that the widgets and timers need and runs each private slot, once
// per data row where a _data slot exists.
QTEST_MAIN(TestBusyBar)
#include "tst_busybar.moc"
