#include "platform/report/preview/DocumentPrinter.h"

#include "platform/report/devices/DeviceError.h"
#include "platform/report/devices/ExportDevices.h"
#include "platform/report/preview/FileTypeChoice.h"
#include "platform/report/render/PagePainter.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WaitCursor.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace kodal::report {

namespace {

// Printers other than PDF refuse a new paper size once the job runs; only ask when the size changes.
void usePaperOf(QPrinter &printer, const Page &page)
{
    const QPageLayout layout = pageLayout(page);
    if (!printer.pageLayout().isEquivalentTo(layout))
        printer.setPageLayout(layout);
}

// The chosen pages through an export device, numbered from 1 in the file as printed pages are.
bool writePages(const Document &document, const ExportDevice &device, const QString &path, int first, int last,
                QString *error)
{
    first = qMax(1, first);
    last = qMin(int(document.pages.size()), last);
    try {
        const ui::WaitCursor wait;
        const std::unique_ptr<PageSink> sink = device.create(path);
        sink->begin(document.name, qMax(0, last - first + 1));
        for (int number = first; number <= last; ++number)
            sink->addPage(document.pages[size_t(number - 1)], document.resources);
        sink->end();
        return true;
    } catch (const DeviceError &failure) {
        if (error)
            *error = failure.message();
        return false;
    }
}

} // namespace

bool printPages(const Document &document, QPrinter &printer, int first, int last)
{
    const int count = int(document.pages.size());
    first = qMax(1, first);
    last = qMin(count, last);
    if (first > last)
        return true;
    const ui::WaitCursor wait;
    printer.setFullPage(true); // the lists place everything from the paper's corner
    if (printer.docName().isEmpty())
        printer.setDocName(document.name);
    usePaperOf(printer, document.pages[size_t(first - 1)]);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int number = first; number <= last; ++number) {
        const Page &page = document.pages[size_t(number - 1)];
        if (number > first) {
            usePaperOf(printer, page);
            printer.newPage();
        }
        paintPage(painter, page, document.resources, printer.resolution() / 25.4);
    }
    return painter.end();
}

bool printChosenRange(const Document &document, QPrinter &printer, int currentPage, QString *error)
{
    int first = 1;
    int last = int(document.pages.size());
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage();
        if (printer.toPage() > 0)
            last = qMin(last, printer.toPage());
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = currentPage;
    }
    const ExportDevice *device = printer.outputFileName().isEmpty()
                                     ? nullptr
                                     : exportDeviceForFile(printer.outputFileName());
    if (device && device->name != QLatin1String("PDF"))
        return writePages(document, *device, printer.outputFileName(), first, last, error);
    return printPages(document, printer, first, last);
}

bool askAndPrint(const Document &document, QWidget *parent, bool allowPrintToFile, int currentPage)
{
    const int count = int(document.pages.size());
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document.name);
    printer.setFromTo(1, qMax(1, count));
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, qMax(1, count));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, allowPrintToFile);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    if (allowPrintToFile)
        offerExportTypes(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QString error;
    if (printChosenRange(document, printer, currentPage, &error))
        return true;
    const QString name =
        printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    if (error.isEmpty())
        error = QCoreApplication::translate("kodal::report::DocumentPrinter",
                                            "The report could not be printed on \"%1\".")
                    .arg(name);
    ui::Messages::show(error, ui::MessageType::Error, ui::MessageButton::Ok, parent);
    return false;
}

} // namespace kodal::report
