#include "platform/report/preview/ReportRunner.h"

#include "platform/report/data/DataDictionary.h"
#include "platform/report/data/DatabaseDataProvider.h"
#include "platform/report/data/SearchValues.h"
#include "platform/report/devices/DeviceError.h"
#include "platform/report/devices/PdfDevice.h"
#include "platform/report/engine/Expression.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/TemplateJson.h"
#include "platform/report/preview/DocumentPrinter.h"
#include "platform/report/preview/PreviewSink.h"
#include "platform/report/preview/PreviewWindow.h"
#include "platform/report/preview/PrinterOutput.h"
#include "platform/report/preview/RunProgressDialog.h"
#include "platform/ui/Messages.h"

#include <QPrinter>
#include <QScopedValueRollback>

namespace kodal::report {

ReportRunner::ReportRunner(data::Database &database, QWidget *parentWindow)
    : m_database(database), m_parentWindow(parentWindow)
{
}

// Every fault of a run reaches the user as one error box with the layer's own message; the caller only
// learns that the run did not complete.
bool ReportRunner::prepare(ReportTemplate &report, DataDictionary &dictionary, QString &notice)
{
    try {
        dictionary = DataDictionary::load(m_database);
        if (!askSearchValues(report, dictionary, m_parentWindow))
            return false;
        if (m_searchValuesKnown)
            m_searchValuesKnown(report, notice);
        return true;
    } catch (const DataError &error) {
        fail(error.message());
    } catch (const ExpressionError &error) {
        fail(error.message());
    } catch (const DeviceError &error) {
        fail(error.message());
    } catch (const TemplateError &error) {
        fail(error.message());
    }
    return false;
}

bool ReportRunner::generate(const ReportTemplate &report, DataDictionary dictionary, PageSink &sink,
                            RunProgressDialog &progress)
{
    RunControl &control = progress.control();
    try {
        DatabaseDataProvider provider(m_database, std::move(dictionary));
        provider.setRunControl(&control);
        ReportEngine engine(report, provider);
        engine.setControl(&control);
        engine.generate(sink);
        return true;
    } catch (const RunCancelled &) {
        // Nothing to tell: the user asked for it (or the preview kept all the pages it may).
        return false;
    } catch (const DataError &error) {
        progress.finish();
        fail(error.message());
    } catch (const ExpressionError &error) {
        progress.finish();
        fail(error.message());
    } catch (const DeviceError &error) {
        progress.finish();
        fail(error.message());
    }
    return false;
}

void ReportRunner::fail(const QString &message) const
{
    ui::Messages::show(message, ui::MessageType::Error, ui::MessageButton::Ok, m_parentWindow);
}

// With no preview to show it, the hook's notice (e.g. that the list's filter did not apply) is said in a note,
// so a printed or written report never leaves out rows unannounced.
void ReportRunner::tell(const QString &notice) const
{
    if (!notice.isEmpty())
        ui::Messages::note(notice, m_parentWindow);
}

bool ReportRunner::preview(ReportTemplate report)
{
    if (m_running)
        return false;
    const QScopedValueRollback running(m_running, true);
    DataDictionary dictionary;
    QString notice;
    if (!prepare(report, dictionary, notice))
        return false;
    Document document;
    {
        RunProgressDialog progress(m_parentWindow, tr("Print Preview"));
        PreviewSink sink(previewPageLimit, progress.control());
        if (!generate(report, std::move(dictionary), sink, progress) && !sink.limitReached())
            return false;
        if (sink.limitReached()) {
            const QString more = tr("The report has more than %L1 pages; the preview shows the first %L1.")
                                     .arg(previewPageLimit);
            notice = notice.isEmpty() ? more : notice + QLatin1Char('\n') + more;
        }
        document = sink.takeDocument();
    }
    PreviewWindow window(std::move(document), m_parentWindow);
    window.setReportName(report.name);
    window.setNotice(notice);
    window.setAllowPrintToFile(m_allowPrintToFile);
    window.setHelpFile(m_helpFile);
    if (m_previewMaximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.exec();
    return true;
}

// The printer is asked before the report is made, and each page goes to it as soon as it is made, so a
// long report never sits whole in memory.
bool ReportRunner::print(ReportTemplate report)
{
    if (m_running)
        return false;
    const QScopedValueRollback running(m_running, true);
    DataDictionary dictionary;
    QString notice;
    if (!prepare(report, dictionary, notice))
        return false;
    tell(notice);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.page.documentName);
    if (!askPrinter(printer, m_parentWindow, m_allowPrintToFile, 0))
        return false;
    std::unique_ptr<PageSink> sink;
    try {
        sink = printerOutput(printer, chosenRange(printer, 1));
    } catch (const DeviceError &error) {
        fail(error.message());
        return false;
    }
    RunProgressDialog progress(m_parentWindow, tr("Print"));
    return generate(report, std::move(dictionary), *sink, progress);
}

// Pages go to the file as they are made, so a long report never sits whole in memory.
bool ReportRunner::writePdf(ReportTemplate report, const QString &path)
{
    if (m_running)
        return false;
    const QScopedValueRollback running(m_running, true);
    DataDictionary dictionary;
    QString notice;
    if (!prepare(report, dictionary, notice))
        return false;
    bool written = false;
    {
        RunProgressDialog progress(m_parentWindow, tr("Export"));
        PdfDevice device(path);
        written = generate(report, std::move(dictionary), device, progress);
    }
    if (written)
        tell(notice);
    return written;
}

} // namespace kodal::report
