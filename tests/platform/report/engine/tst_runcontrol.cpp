// A run followed and stopped from outside: the engine hands each page on as it is made and stops at the
// next row, page or view after a cancel, also in a report that would never end.
#include "EngineFixture.h"

#include "platform/report/engine/ReportEngine.h"
#include "platform/report/engine/RunControl.h"

#include <QTest>

using namespace kodal::report;
using namespace kodal::report::test;

namespace {

// A view whose rows never end: x = 1, 2, 3, ...
class EndlessRows : public RowSource
{
public:
    QStringList fieldNames() const override { return {QStringLiteral("x")}; }
    bool next() override
    {
        ++m_x;
        return true;
    }
    QVariant value(int) const override { return m_x; }

private:
    qint64 m_x = 0;
};

class EndlessData : public DataProvider
{
public:
    std::unique_ptr<RowSource> open(const DataView &, const QVariantMap &) override
    {
        ++opens;
        return std::make_unique<EndlessRows>();
    }
    int opens = 0;
};

// Counts the pages handed to it and keeps none; cancels the run when `stopAt` pages have come.
class CountingSink : public PageSink
{
public:
    CountingSink(RunControl &control, int stopAt) : m_control(control), m_stopAt(stopAt) {}
    void begin(const QString &, int) override { ++begins; }
    void addPage(const Page &page, const PageResources &) override
    {
        inOrder = inOrder && page.number == pages + 1;
        ++pages;
        if (pages == m_stopAt)
            m_control.cancel();
    }
    void end() override { ++ends; }

    int begins = 0;
    int ends = 0;
    int pages = 0;
    bool inOrder = true;

private:
    RunControl &m_control;
    int m_stopAt;
};

DataView view(const QString &name)
{
    DataView v;
    v.name = name;
    return v;
}

// A detail band showing x over the endless view "Numbers"; `shape` adds what the case tries.
ReportTemplate endlessReport(const QString &shape)
{
    ReportTemplate report;
    report.dataViews = {view(QStringLiteral("Numbers"))};
    report.mainView = QStringLiteral("Numbers");
    Band detail;
    detail.kind = BandKind::Detail;
    detail.height = 6;
    detail.components.push_back(dataText(QStringLiteral("x")));
    if (shape == QLatin1String("page count")) {
        Component count = textOf(ComponentKind::SystemVariable, QStringLiteral("PageCount"), 60, 0);
        count.systemVariable = SystemVariableKind::PageNofM;
        detail.components.push_back(count);
    } else if (shape == QLatin1String("sub-reports three deep")) {
        // Each sub-report reads the report's own view again, inside the one before; the deepest is made
        // first.
        Component inner;
        for (int level = 3; level >= 1; --level) {
            Component sub =
                textOf(ComponentKind::SubReport, QStringLiteral("SubReport%1").arg(level), 0, 6, 100, 6);
            sub.dataView = QStringLiteral("Numbers");
            Band band;
            band.kind = BandKind::Detail;
            band.height = 12;
            band.components.push_back(dataText(QStringLiteral("x")));
            if (level < 3)
                band.components.push_back(inner);
            sub.subBands = {band};
            inner = sub;
        }
        detail.components.push_back(inner);
        detail.height = 12;
    }
    report.bands.push_back(detail);
    return report;
}

} // namespace

class TestRunControl : public QObject
{
    Q_OBJECT
private slots:
    void cancelledRunStops_data();
    void cancelledRunStops();
    void watcherFollowsThePages();
};

void TestRunControl::cancelledRunStops_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("stopAt");    // pages handed on before the sink cancels; 0: the watcher cancels
    QTest::addColumn<int>("pagesSeen"); // pages the sink was handed

    QTest::newRow("rows without end, cancelled at a page") << "plain" << 3 << 3;
    QTest::newRow("rows without end, cancelled while a page fills") << "plain" << 0 << -1;
    QTest::newRow("sub-reports three deep") << "sub-reports three deep" << 0 << -1;
    QTest::newRow("page count: the counting pass never ends") << "page count" << 0 << 0;
}

// The run throws RunCancelled at the next point it reaches; nothing is handed on after it and the sink is
// not ended. A report that never ends hands its pages on one by one as they are made, in order.
void TestRunControl::cancelledRunStops()
{
    QFETCH(QString, shape);
    QFETCH(int, stopAt);
    QFETCH(int, pagesSeen);

    int watched = 0;
    RunControl control([&](const RunProgress &) {
        // The first call comes as the run starts; the third a while later, somewhere inside the run.
        if (stopAt == 0 && ++watched == 3)
            control.cancel();
    });
    CountingSink sink(control, stopAt);
    EndlessData data;
    const ReportTemplate report = endlessReport(shape);
    ReportEngine engine(report, data);
    engine.setControl(&control);
    QVERIFY_THROWS_EXCEPTION(RunCancelled, engine.generate(sink));
    QVERIFY(control.isCancelled());
    QCOMPARE(sink.ends, 0);
    if (pagesSeen >= 0)
        QCOMPARE(sink.pages, pagesSeen);
    QCOMPARE(sink.begins, shape == QLatin1String("page count") ? 0 : qMin(1, qMax(sink.pages, stopAt)));
    QVERIFY(sink.inOrder);
    if (shape == QLatin1String("sub-reports three deep"))
        QVERIFY(data.opens >= 4); // the main view and each sub-report's
}

// The watcher hears how far the run is: the pass, the pages finished, the count once known.
void TestRunControl::watcherFollowsThePages()
{
    QList<RunProgress> heard;
    RunControl control([&](const RunProgress &progress) { heard.append(progress); });
    MemoryData data;
    MemoryTable numbers{{QStringLiteral("x")}, {}};
    for (int x = 1; x <= 200; ++x)
        numbers.rows.append(QVariantList{x});
    data.add(QStringLiteral("Numbers"), numbers);
    ReportTemplate report = endlessReport(QStringLiteral("page count"));
    RecordingSink sink;
    ReportEngine engine(report, data);
    engine.setControl(&control);
    engine.generate(sink);
    QCOMPARE(sink.ends, 1);
    QVERIFY(!heard.isEmpty());
    QVERIFY(heard.first().counting); // the first call comes as the counting pass begins
    QCOMPARE(control.progress().counting, false);
    QCOMPARE(control.progress().pageCount, int(sink.pages.size()));
    QCOMPARE(control.progress().page, int(sink.pages.size()));
    QVERIFY(!control.isCancelled());
}

QTEST_MAIN(TestRunControl)
#include "tst_runcontrol.moc"
