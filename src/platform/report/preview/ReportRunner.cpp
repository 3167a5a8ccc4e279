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
#include "platform/report/preview/PreviewWindow.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WaitCursor.h"

namespace kodal::report {

ReportRunner::ReportRunner(data::Database &database, QWidget *parentWindow)
    : m_database(database), m_parentWindow(parentWindow)
{
}

// Every fault of a run reaches the user as one error box with the layer's own message; the caller only
// learns that the run did not complete.
bool ReportRunner::run(ReportTemplate &report, PageSink &sink, QString &notice)
{
    try {
        DataDictionary dictionary = DataDictionary::load(m_database);
        if (!askSearchValues(report, dictionary, m_parentWindow))
            return false;
        if (m_searchValuesKnown)
            m_searchValuesKnown(report, notice);
        DatabaseDataProvider provider(m_database, std::move(dictionary));
        ReportEngine engine(report, provider);
        const ui::WaitCursor wait;
        engine.generate(sink);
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
    DocumentSink sink;
    QString notice;
    if (!run(report, sink, notice))
        return false;
    PreviewWindow window(sink.takeDocument(), m_parentWindow);
    window.setReportName(report.name);
    window.setNotice(notice);
    window.setAllowPrintToFile(m_allowPrintToFile);
    window.setHelpFile(m_helpFile);
    if (m_previewMaximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.exec();
    return true;
}

bool ReportRunner::print(ReportTemplate report)
{
    DocumentSink sink;
    QString notice;
    if (!run(report, sink, notice))
        return false;
    tell(notice);
    return askAndPrint(sink.document(), m_parentWindow, m_allowPrintToFile);
}

// Pages go to the file as they are made, so a long report never sits whole in memory.
bool ReportRunner::writePdf(ReportTemplate report, const QString &path)
{
    PdfDevice device(path);
    QString notice;
    if (!run(report, device, notice))
        return false;
    tell(notice);
    return true;
}

} // namespace kodal::report
