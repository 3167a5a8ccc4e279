#include "platform/report/engine/ReportEngine.h"

#include "platform/report/engine/GenerationRun.h"

namespace kodal::report {

namespace {

// The rows of a followed run: each row read is a point where the run may be stopped.
class WatchedRows final : public RowSource
{
public:
    WatchedRows(std::unique_ptr<RowSource> rows, RunControl &control)
        : m_rows(std::move(rows)), m_control(control)
    {
    }
    QStringList fieldNames() const override { return m_rows->fieldNames(); }
    bool next() override
    {
        m_control.rowRead();
        return m_rows->next();
    }
    QVariant value(int column) const override { return m_rows->value(column); }
    void takeRow(std::vector<QVariant> &row, int columns) override { m_rows->takeRow(row, columns); }

private:
    std::unique_ptr<RowSource> m_rows;
    RunControl &m_control;
};

class WatchedData final : public DataProvider
{
public:
    WatchedData(DataProvider &data, RunControl &control) : m_data(data), m_control(control) {}
    std::unique_ptr<RowSource> open(const DataView &view, const QVariantMap &masterValues) override
    {
        // A sub-report opens its view for every master row: a report that only opens views still stops.
        m_control.check();
        return std::make_unique<WatchedRows>(m_data.open(view, masterValues), m_control);
    }

private:
    DataProvider &m_data;
    RunControl &m_control;
};

// Each page goes on to the real sink first, then the run is told it is finished.
class WatchedSink final : public PageSink
{
public:
    WatchedSink(PageSink &sink, RunControl &control) : m_sink(sink), m_control(control) {}
    void begin(const QString &documentName, int pageCount) override { m_sink.begin(documentName, pageCount); }
    void addPage(const Page &page, const PageResources &resources) override
    {
        m_sink.addPage(page, resources);
        m_control.pageFinished(page.number);
    }
    void end() override { m_sink.end(); }

private:
    PageSink &m_sink;
    RunControl &m_control;
};

} // namespace

ReportEngine::ReportEngine(const ReportTemplate &report, DataProvider &data)
    : m_report(report), m_data(data), m_printTime(QDateTime::currentDateTime())
{
}

void ReportEngine::generate(PageSink &sink)
{
    if (!m_control) {
        run(m_data, sink);
        return;
    }
    WatchedData data(m_data, *m_control);
    WatchedSink watched(sink, *m_control);
    try {
        run(data, watched);
    } catch (const DataError &) {
        // A statement the control interrupted fails with the database's own words: the run was cancelled.
        if (m_control->isCancelled())
            throw RunCancelled();
        throw;
    }
}

void ReportEngine::run(DataProvider &data, PageSink &sink)
{
    int pageCount = 0;
    // Pages that show their count need it before the first is printed: a first pass counts them, and
    // hands nothing on.
    if (GenerationRun::needsPageCount(m_report)) {
        if (m_control)
            m_control->startPass(true, 0);
        pageCount = GenerationRun(m_report, data, m_printTime, nullptr, 0).run();
    }
    if (m_control)
        m_control->startPass(false, pageCount);
    m_pageCount = GenerationRun(m_report, data, m_printTime, &sink, pageCount).run();
    sink.end();
}

} // namespace kodal::report
