/*
 * Writes each page as a BMP file: the page picture is encoded in memory and the bytes are returned
 * to PageFileDevice.
 */
#include "platform/report/devices/ExportDevices.h"
#include "platform/report/devices/PageFileDevice.h"

#include <QBuffer>

namespace kodal::report {

namespace {

class BmpDevice : public PageFileDevice
{
public:
    using PageFileDevice::PageFileDevice;

protected:
    QByteArray encodePage(const Page &page, const PageResources &resources) override
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The picture is converted to 24-bit RGB before saving. A failed encoding is reported
        // through fail, naming the file being written.
        if (!pageImage(page, resources).convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
            fail(currentFile(), QStringLiteral("the picture could not be encoded."));
        return bytes;
    }
};

} // namespace

std::unique_ptr<PageSink> createBmpDevice(const QString &path)
{
    return std::make_unique<BmpDevice>(path);
}

} // namespace kodal::report
