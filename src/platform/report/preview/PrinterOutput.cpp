#include "platform/report/preview/PrinterOutput.h"

#include "platform/report/devices/DeviceError.h"
#include "platform/report/devices/ExportDevices.h"
#include "platform/report/engine/RunControl.h"
#include "platform/report/render/PagePainter.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>

namespace kodal::report {

namespace {

// Paints each page on the printer as it comes, each on paper of its own size where the printer allows it.
class PrinterSink final : public PageSink
{
public:
    explicit PrinterSink(QPrinter &printer) : m_printer(printer) {}

    ~PrinterSink() override
    {
        if (!m_painter.isActive())
            return;
        // Not ended: the run failed or was cancelled. What the printer has not yet been sent is withdrawn.
        m_printer.abort();
        m_painter.end();
    }

    void begin(const QString &documentName, int) override
    {
        m_printer.setFullPage(true); // the lists place everything from the paper's corner
        if (m_printer.docName().isEmpty())
            m_printer.setDocName(documentName);
    }

    void addPage(const Page &page, const PageResources &resources) override
    {
        usePaperOf(page);
        if (!m_painter.isActive()) {
            if (!m_painter.begin(&m_printer))
                fail();
        } else if (!m_printer.newPage()) {
            fail();
        }
        paintPage(m_painter, page, resources, m_printer.resolution() / 25.4);
    }

    void end() override
    {
        if (m_painter.isActive() && !m_painter.end())
            fail();
    }

private:
    // Printers other than PDF refuse a new paper size once the job runs; only ask when the size changes.
    void usePaperOf(const Page &page)
    {
        const QPageLayout layout = pageLayout(page);
        if (!m_printer.pageLayout().isEquivalentTo(layout))
            m_printer.setPageLayout(layout);
    }

    [[noreturn]] void fail() const
    {
        throw DeviceError(QCoreApplication::translate("kodal::report::DocumentPrinter",
                                                      "The report could not be printed on \"%1\".")
                              .arg(m_printer.printerName()));
    }

    QPrinter &m_printer;
    QPainter m_painter;
};

// The pages of a range go on to the sink it wraps, numbered as they were made; the others are dropped.
class RangeSink final : public PageSink
{
public:
    RangeSink(std::unique_ptr<PageSink> sink, PrintRange range) : m_sink(std::move(sink)), m_range(range) {}

    void begin(const QString &documentName, int pageCount) override
    {
        const int count = pageCount > 0 ? qMax(0, qMin(pageCount, m_range.last) - m_range.first + 1) : 0;
        m_sink->begin(documentName, count);
    }
    void addPage(const Page &page, const PageResources &resources) override
    {
        if (m_range.contains(page.number))
            m_sink->addPage(page, resources);
    }
    void end() override { m_sink->end(); }

private:
    std::unique_ptr<PageSink> m_sink;
    PrintRange m_range;
};

} // namespace

PrintRange chosenRange(const QPrinter &printer, int currentPage)
{
    PrintRange range;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        range.first = printer.fromPage();
        if (printer.toPage() > 0)
            range.last = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        range.first = range.last = currentPage;
    }
    return range;
}

std::unique_ptr<PageSink> printerOutput(QPrinter &printer, PrintRange range)
{
    const QString file = printer.outputFileName();
    if (file.isEmpty())
        return std::make_unique<RangeSink>(std::make_unique<PrinterSink>(printer), range);
    const ExportDevice *device = exportDeviceForFile(file);
    if (!device)
        device = exportDevice(QStringLiteral("PDF"));
    return std::make_unique<RangeSink>(device->create(file), range);
}

void writeDocument(const Document &document, PageSink &sink, RunControl *control)
{
    const int count = int(document.pages.size());
    if (control)
        control->startPass(false, count);
    sink.begin(document.name, count);
    for (int i = 0; i < count; ++i) {
        sink.addPage(document.pages[size_t(i)], document.resources);
        if (control)
            control->pageFinished(i + 1);
    }
    sink.end();
}

} // namespace kodal::report
