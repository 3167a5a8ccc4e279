#include "platform/report/devices/ExportDevices.h"
#include "platform/report/devices/PageFileDevice.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace kodal::report {

namespace {

constexpr int jpegQuality = 90;

// libjpeg reports a failure through error_exit, which must not return: it jumps back to the encoder.
struct JpegErrors
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr info)
{
    auto *errors = reinterpret_cast<JpegErrors *>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Progressive JPEG, so a viewer shows the whole page coarsely first and sharpens it as it loads.
class JpegDevice : public PageFileDevice
{
public:
    using PageFileDevice::PageFileDevice;

protected:
    QByteArray encodePage(const Page &page, const PageResources &resources) override
    {
        const QImage image = pageImage(page, resources).convertToFormat(QImage::Format_RGB888);
        QString error;
        QByteArray bytes = encode(image, error);
        if (!error.isEmpty())
            fail(currentFile(), error);
        return bytes;
    }

private:
    // Nothing with a destructor lives in this frame across setjmp: a longjmp must skip no cleanup.
    static QByteArray encode(const QImage &image, QString &error)
    {
        jpeg_compress_struct info{};
        JpegErrors errors{};
        unsigned char *out = nullptr;
        unsigned long outSize = 0;
        info.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = jpegErrorExit;
        if (setjmp(errors.jump)) {
            jpeg_destroy_compress(&info);
            std::free(out);
            error = QString::fromLocal8Bit(errors.message);
            return {};
        }
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &out, &outSize);
        info.image_width = JDIMENSION(image.width());
        info.image_height = JDIMENSION(image.height());
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, jpegQuality, TRUE);
        info.density_unit = 1; // dots per inch
        info.X_density = 96;
        info.Y_density = 96;
        jpeg_simple_progression(&info);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(int(info.next_scanline)));
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(outSize));
        std::free(out);
        return bytes;
    }
};

} // namespace

std::unique_ptr<PageSink> createJpegDevice(const QString &path)
{
    return std::make_unique<JpegDevice>(path);
}

} // namespace kodal::report
