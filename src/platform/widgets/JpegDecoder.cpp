#include "platform/widgets/JpegDecoder.h"

#include <QDir>
#include <QFile>

#include <csetjmp>
#include <cstdio>

extern "C" {
#include <jpeglib.h>
}

namespace {

// libjpeg reports a failure through error_exit, which must not return: it jumps back to the decoder.
struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct DecodeResult
{
    bool cmyk = false;
    char message[JMSG_LENGTH_MAX] = {};
};

} // namespace

extern "C" {

static void failDecoding(j_common_ptr info)
{
    auto *errors = reinterpret_cast<ErrorManager *>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (damage libjpeg can read past) are not printed; the picture shows as far as it could be read.
static void keepQuiet(j_common_ptr) {}
}

namespace kodal::widgets {

namespace {

QImage::Format formatFor(jpeg_decompress_struct &info)
{
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        info.out_color_space = JCS_GRAYSCALE;
        return QImage::Format_Grayscale8;
    case JCS_CMYK:
    case JCS_YCCK:
        // Four bytes a pixel, turned into RGB afterwards in place.
        info.out_color_space = JCS_CMYK;
        return QImage::Format_RGB32;
    default:
        info.out_color_space = JCS_RGB;
        return QImage::Format_RGB888;
    }
}

// Runs libjpeg over the data into `image`. Only plain C objects and references live in this frame, as a
// failure jumps back into it from inside libjpeg.
bool runDecoder(const QByteArray &data, QImage &image, DecodeResult &result)
{
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = failDecoding;
    errors.base.output_message = keepQuiet;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        std::snprintf(result.message, sizeof result.message, "%s", errors.message);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    const QImage::Format format = formatFor(info);
    result.cmyk = info.out_color_space == JCS_CMYK;
    jpeg_start_decompress(&info);
    image = QImage(int(info.output_width), int(info.output_height), format);
    if (image.isNull()) {
        jpeg_destroy_decompress(&info);
        std::snprintf(result.message, sizeof result.message, "The picture is too large to show.");
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// CMYK as JPEG files store it (inverted, as Adobe writes it) to RGB.
void convertCmyk(QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *pixel = reinterpret_cast<QRgb *>(image.scanLine(y));
        const uchar *cmyk = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x, cmyk += 4) {
            const int k = cmyk[3];
            pixel[x] = qRgb(cmyk[0] * k / 255, cmyk[1] * k / 255, cmyk[2] * k / 255);
        }
    }
}

} // namespace

QImage JpegDecoder::decodeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error =
            QStringLiteral("Cannot open %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return {};
    }
    return decode(file.readAll());
}

QImage JpegDecoder::decode(const QByteArray &data)
{
    m_error.clear();
    QImage image;
    DecodeResult result;
    if (!runDecoder(data, image, result)) {
        m_error = QString::fromLocal8Bit(result.message);
        return {};
    }
    if (result.cmyk)
        convertCmyk(image);
    return image;
}

} // namespace kodal::widgets
