// A statement of a report's view stopped while it works, also before it gives its first row, when the run
// is cancelled; the connection reads again afterwards.
#include "NumbersReport.h"
#include "ReportDataFixture.h"

#include "platform/report/data/DatabaseDataProvider.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/engine/RunControl.h"

#include <QTest>

using namespace kodal;
using namespace kodal::report;

namespace {

const QString numbers = test::numbersWithoutEnd;

DataView sqlView(const QString &sql)
{
    DataView view;
    view.name = QStringLiteral("Numbers");
    view.kind = DataViewKind::Sql;
    view.sql = sql;
    return view;
}

class NoPages : public PageSink
{
public:
    void begin(const QString &, int) override {}
    void addPage(const Page &, const PageResources &) override { ++pages; }
    void end() override { ++ends; }
    int pages = 0;
    int ends = 0;
};

} // namespace

class StatementWatchTest : public QObject
{
    Q_OBJECT
private slots:
    void cancelStopsTheStatement_data();
    void cancelStopsTheStatement();
};

void StatementWatchTest::cancelStopsTheStatement_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("givesRows"); // whether pages are made before the cancel

    QTest::newRow("rows without end") << numbers << true;
    QTest::newRow("sorted: no row ever comes") << numbers + QStringLiteral(" ORDER BY x DESC") << false;
    QTest::newRow("counted: no row ever comes")
        << QStringLiteral("SELECT COUNT(*) AS x FROM (%1)").arg(numbers) << false;
}

void StatementWatchTest::cancelStopsTheStatement()
{
    QFETCH(QString, sql);
    QFETCH(bool, givesRows);

    test::ReportDataFixture fx;
    DatabaseDataProvider data(*fx.db, fx.dictionary());
    int watched = 0;
    RunControl control([&](const RunProgress &) {
        if (++watched == 3)
            control.cancel();
    });
    data.setRunControl(&control);
    const ReportTemplate report = test::reportOverNumbers(sql);
    ReportEngine engine(report, data);
    engine.setControl(&control);
    NoPages sink;
    QVERIFY_THROWS_EXCEPTION(RunCancelled, engine.generate(sink));
    QCOMPARE(sink.ends, 0);
    QCOMPARE(sink.pages > 0, givesRows);

    // The stop does not stay with the connection: the next run reads.
    data.setRunControl(nullptr);
    const std::unique_ptr<RowSource> rows = data.open(sqlView(QStringLiteral("SELECT 7 AS x")), {});
    QVERIFY(rows->next());
    QCOMPARE(rows->value(0).toInt(), 7);
}

QTEST_MAIN(StatementWatchTest)
#include "tst_statementwatch.moc"
