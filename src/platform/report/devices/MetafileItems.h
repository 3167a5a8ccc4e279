#pragma once

#include "platform/report/render/DisplayList.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <vector>

// What the metafile devices share: text broken into lines as the page painter breaks it, and the items a
// metafile has no record for (rich text, bar codes) painted into a picture.
namespace kodal::report {

struct MetafileTextLine
{
    QString text;
    double x = 0; // mm: the left edge, centre or right edge, after the item's alignment
    double y = 0; // mm: the line's top
};

// The lines of a text item, at most as many as fit its rectangle (the painter clips the rest).
std::vector<MetafileTextLine> metafileTextLines(const DisplayItem &item, const PageResources &resources);

// The font of a text item, or the default font when the index is out of range.
FontSpec metafileFont(const DisplayItem &item, const PageResources &resources);

// The item painted on white at 300 dots per inch, the size of its rectangle.
QImage metafileItemPicture(const DisplayItem &item, const PageResources &resources);

// Where a picture item's picture goes in mm: its rectangle, or centred in it when it keeps its aspect.
QRectF metafilePictureRect(const DisplayItem &item, const QImage &picture);

} // namespace kodal::report
