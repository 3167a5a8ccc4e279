/*
 * Asks the user for a printer and a page range in the print dialog, then prints a Document through
 * a page sink built for the range they chose. askAndPrint chains askPrinter and printChosenRange.
 * It runs the printing under a progress window, whose cancel reaches it as RunCancelled. A
 * DeviceError from building the sink or from writing becomes a false return carrying its message,
 * and askAndPrint shows that message to the user.
 */
#include "platform/report/preview/DocumentPrinter.h"

#include "platform/report/devices/DeviceError.h"
#include "platform/report/preview/FileTypeChoice.h"
#include "platform/report/preview/PrinterOutput.h"
#include "platform/report/preview/RunProgressDialog.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>

namespace kodal::report {

namespace {

// The highest page a range may name before the report is made.
constexpr int unknownLastPage = 99999;

QString tr(const char *text)
{
    return QCoreApplication::translate("kodal::report::DocumentPrinter", text);
}

} // namespace

bool askPrinter(QPrinter &printer, QWidget *parent, bool allowPrintToFile, int pageCount)
{
    // With no pages known, the dialog's upper bound is unknownLastPage, so a range such as 3 to 10
    // can still be typed before the report exists.
    const int last = pageCount > 0 ? pageCount : unknownLastPage;
    // The preset range is the whole document, e.g. 1 to 12 for 12 pages, and 1 to 1 when the count
    // is 0.
    printer.setFromTo(1, pageCount > 0 ? pageCount : 1);
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, last);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, allowPrintToFile);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, pageCount > 0);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    if (allowPrintToFile)
        offerExportTypes(dialog);
    return dialog.exec() == QDialog::Accepted;
}

bool printChosenRange(const Document &document, QPrinter &printer, int currentPage, QString *error,
                      RunControl *control)
{
    try {
        const std::unique_ptr<PageSink> sink = printerOutput(printer, chosenRange(printer, currentPage));
        writeDocument(document, *sink, control);
        return true;
    } catch (const DeviceError &failure) {
        if (error)
            *error = failure.message();
        return false;
    }
}

bool askAndPrint(const Document &document, QWidget *parent, bool allowPrintToFile, int currentPage)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document.name);
    if (!askPrinter(printer, parent, allowPrintToFile, int(document.pages.size())))
        return false;
    QString error;
    try {
        // The progress window lives only inside the try block, so it is gone before any message
        // box below appears.
        RunProgressDialog progress(parent, tr("Print"));
        if (printChosenRange(document, printer, currentPage, &error, &progress.control()))
            return true;
    } catch (const RunCancelled &) {
        return false;
    }
    // The generic message names the output file when printing to a file, else the printer.
    const QString name =
        printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    // A device's own message is kept; the generic text is used only when none was given.
    if (error.isEmpty())
        error = tr("The report could not be printed on \"%1\".").arg(name);
    ui::Messages::show(error, ui::MessageType::Error, ui::MessageButton::Ok, parent);
    return false;
}

} // namespace kodal::report
