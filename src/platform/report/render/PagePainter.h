#pragma once

#include "platform/report/render/DisplayList.h"

class QPainter;

namespace kodal::report {

// Paints one page on any painter (screen, printer, PDF, picture). `dotsPerMm` is the painter device's
// resolution; the page's top-left corner is drawn at the painter's origin.
void paintPage(QPainter &painter, const Page &page, const PageResources &resources, double dotsPerMm);

// The Qt font for a font of the template, sized for a device of `dotsPerMm`.
QFont toQFont(const FontSpec &font, double dotsPerMm);

} // namespace kodal::report
