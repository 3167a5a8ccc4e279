#pragma once

#include "platform/report/render/DisplayList.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

// Every device a report can be written to, for the preview's export command, the print dialog's file output
// and headless runs. A device writes to a temporary name and renames when the last page is written, so a
// failed run leaves no file that looks complete; it throws DeviceError (devices/DeviceError.h).
namespace kodal::report {

struct ExportDevice
{
    QString name;       // "PDF", "HTML", "RTF", "Excel", "GIF", "JPEG", "BMP", "EMF", "WMF"
    QString fileFilter; // for a file dialog, e.g. "PDF files (*.pdf)"
    QString extension;  // without the dot
    // Picture devices write one file per page: "name.jpg" becomes "name1.jpg", "name2.jpg", ...
    bool filePerPage = false;
    std::function<std::unique_ptr<PageSink>(const QString &path)> create;
};

const QList<ExportDevice> &exportDevices();
const ExportDevice *exportDevice(const QString &name);

// The device whose file type a file name ends with ("htm", "html", "jpg", "jpeg", ... any case), or null.
const ExportDevice *exportDeviceForFile(const QString &path);

// One rule wherever a report is written to a file: the name's extension chooses the device. A name without
// an extension of a device takes `chosen` (the type picked from a list), and its extension is added to `path`.
const ExportDevice &deviceForName(QString &path, const ExportDevice &chosen);

// `path` with its extension replaced by (or, without one, given) the device's.
QString withExtension(const QString &path, const ExportDevice &device);

// The file name of page `page` (1-based) for a device writing one file per page.
QString pageFileName(const QString &path, int page);

// One factory per device, each in the device's own file.
std::unique_ptr<PageSink> createPdfDevice(const QString &path);
std::unique_ptr<PageSink> createHtmlDevice(const QString &path);
std::unique_ptr<PageSink> createRtfDevice(const QString &path);
std::unique_ptr<PageSink> createExcelDevice(const QString &path);
std::unique_ptr<PageSink> createGifDevice(const QString &path);
std::unique_ptr<PageSink> createJpegDevice(const QString &path);
std::unique_ptr<PageSink> createBmpDevice(const QString &path);
std::unique_ptr<PageSink> createEmfDevice(const QString &path);
std::unique_ptr<PageSink> createWmfDevice(const QString &path);

} // namespace kodal::report
