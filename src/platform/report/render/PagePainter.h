#pragma once

#include "platform/report/render/DisplayList.h"

#include <QPageLayout>

class QPainter;

namespace kodal::report {

// Paints one page on any painter (screen, printer, PDF, picture). `dotsPerMm` is the painter device's
// resolution; the page's top-left corner is drawn at the painter's origin.
void paintPage(QPainter &painter, const Page &page, const PageResources &resources, double dotsPerMm);

// The Qt font for a font of the template, sized for a device of `dotsPerMm`.
QFont toQFont(const FontSpec &font, double dotsPerMm);

// The height in mm a rich text needs in a box `widthMm` wide, laid out exactly as paintPage lays it out (its
// own point sizes included), so a stretching rich text is given the room it is painted in.
double richTextHeight(const QString &html, const FontSpec &font, double widthMm);

// The paper of a page for a printer or a PDF: upright, turned when the page is wider than high, no margins
// (the display lists place everything from the paper's corner).
QPageLayout pageLayout(const Page &page);

} // namespace kodal::report
