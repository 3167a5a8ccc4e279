#pragma once

#include "platform/report/model/ReportTemplate.h"

#include <QColor>
#include <QFileDevice>
#include <QImage>
#include <QRgb>
#include <QString>

#include <vector>

// The rich texts of a page are small HTML fragments; the file devices that keep text as text (HTML, RTF)
// rebuild them from these runs with their own escaping, so nothing of the fragment's markup reaches the file
// unchecked.
namespace kodal::report {

struct TextRun
{
    QString text;
    FontSpec font;
    QRgb color = 0xff000000;
    bool newParagraph = false; // the run starts a new paragraph (never the first run)
};

// The runs of `html` in reading order; what the markup does not set comes from `font` and `color`.
std::vector<TextRun> richTextRuns(const QString &html, const FontSpec &font, QRgb color);

struct DisplayItem;
struct PageResources;

// An item drawn by the render layer alone (a bar code) as a picture of the item's size at `dotsPerMm`, for
// files that cannot draw it themselves: on a transparent ground, or on `ground` for files whose pictures have
// no transparency.
QImage itemPicture(const DisplayItem &item, const PageResources &resources, double dotsPerMm,
                   const QColor &ground = Qt::transparent);

// Why a write or commit on `file` just failed. Called right after the failing call: a failed flush of the
// file's buffer leaves only "Unknown error" in the file, so the system's own reason is taken from errno.
QString writeFailure(const QFileDevice &file);

// The picture as PNG bytes.
QByteArray pngBytes(const QImage &image);

} // namespace kodal::report
