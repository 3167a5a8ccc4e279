/*
 * Keeps the one table of export devices and the file-name rules built on it. A device is found by
 * its name or by the extension a file name ends with. A name can be completed with a device's
 * extension or given another one, and the files of devices that write one file per page are
 * numbered. The lookups return pointers into the table, which is a function-local static and so
 * lives for the rest of the program.
 */
#include "platform/report/devices/ExportDevices.h"

#include "platform/report/devices/PdfDevice.h"

#include <QDir>
#include <QFileInfo>

namespace kodal::report {

const QList<ExportDevice> &exportDevices()
{
    // Built on the first call; each extension is the single form that exportDeviceForFile matches,
    // after it folds html and jpeg into it.
    static const QList<ExportDevice> devices = {
        {QStringLiteral("PDF"), QStringLiteral("PDF files (*.pdf)"), QStringLiteral("pdf"), false, createPdfDevice},
        {QStringLiteral("HTML"), QStringLiteral("HTML files (*.htm *.html)"), QStringLiteral("htm"), false, createHtmlDevice},
        {QStringLiteral("RTF"), QStringLiteral("Rich text files (*.rtf)"), QStringLiteral("rtf"), false, createRtfDevice},
        {QStringLiteral("Excel"), QStringLiteral("Excel workbooks (*.xlsx)"), QStringLiteral("xlsx"), false, createExcelDevice},
        {QStringLiteral("GIF"), QStringLiteral("GIF pictures (*.gif)"), QStringLiteral("gif"), true, createGifDevice},
        {QStringLiteral("JPEG"), QStringLiteral("JPEG pictures (*.jpg)"), QStringLiteral("jpg"), true, createJpegDevice},
        {QStringLiteral("BMP"), QStringLiteral("Bitmap pictures (*.bmp)"), QStringLiteral("bmp"), true, createBmpDevice},
        {QStringLiteral("EMF"), QStringLiteral("Enhanced metafiles (*.emf)"), QStringLiteral("emf"), true, createEmfDevice},
        {QStringLiteral("WMF"), QStringLiteral("Windows metafiles (*.wmf)"), QStringLiteral("wmf"), true, createWmfDevice},
    };
    return devices;
}

const ExportDevice *exportDevice(const QString &name)
{
    for (const ExportDevice &device : exportDevices()) {
        // Names match in any case: "excel" finds the Excel entry, and an unknown name gives null.
        if (device.name.compare(name, Qt::CaseInsensitive) == 0)
            return &device;
    }
    return nullptr;
}

const ExportDevice *exportDeviceForFile(const QString &path)
{
    QString suffix = QFileInfo(path).suffix().toLower();
    // Each device keeps one extension, so the longer spellings are folded into it first:
    // "Report.HTML" becomes "htm" and finds the HTML device.
    if (suffix == QLatin1String("html"))
        suffix = QStringLiteral("htm");
    else if (suffix == QLatin1String("jpeg"))
        suffix = QStringLiteral("jpg");
    for (const ExportDevice &device : exportDevices()) {
        if (device.extension == suffix)
            return &device;
    }
    return nullptr;
}

const ExportDevice &deviceForName(QString &path, const ExportDevice &chosen)
{
    if (const ExportDevice *named = exportDeviceForFile(path))
        return *named;
    // A name whose extension belongs to no device keeps that extension and gains the chosen one:
    // with PDF chosen, "sales.txt" becomes "sales.txt.pdf".
    path += QLatin1Char('.') + chosen.extension;
    return chosen;
}

QString withExtension(const QString &path, const ExportDevice &device)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    // Only the last suffix is cut: with PDF, "a/b.tar.gz" becomes "a/b.tar.pdf", and "a/b" becomes
    // "a/b.pdf".
    const QString base = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    return base + QLatin1Char('.') + device.extension;
}

QString pageFileName(const QString &path, int page)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // The number goes after the complete base name, so inner dots stay: page 2 of "out/a.b.jpg" is
    // "out/a.b2.jpg".
    return info.dir().filePath(info.completeBaseName() + QString::number(page) + suffix);
}

std::unique_ptr<PageSink> createPdfDevice(const QString &path)
{
    return std::make_unique<PdfDevice>(path);
}

} // namespace kodal::report
