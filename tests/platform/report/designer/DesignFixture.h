#pragma once

// The template the Design tab's tests start from, and the comparisons they share.

#include "platform/report/model/ReportTemplate.h"

#include <QRectF>
#include <QString>

#include <cmath>

namespace kodal::report::testing {

enum : int { Title, Header, Detail, Summary }; // the fixture's bands

inline Component component(ComponentKind kind, const QString &name, QRectF geometry)
{
    Component c;
    c.kind = kind;
    c.name = name;
    c.geometry = geometry;
    return c;
}

// Four bands of 30 mm; "Label1" in the title, "DBText1" and "Shape1" on the detail band.
inline ReportTemplate designFixture()
{
    ReportTemplate report;
    for (BandKind kind : {BandKind::Title, BandKind::PageHeader, BandKind::Detail, BandKind::Summary}) {
        Band band;
        band.kind = kind;
        band.height = 30;
        report.bands.push_back(band);
    }
    report.bands[Title].components.push_back(component(ComponentKind::Label, "Label1", {10, 5, 30, 5}));
    report.bands[Detail].components.push_back(component(ComponentKind::DataText, "DBText1", {10, 5, 30, 5}));
    report.bands[Detail].components.push_back(component(ComponentKind::Shape, "Shape1", {60, 10, 20, 10}));
    return report;
}

inline QString describe(const QRectF &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

inline bool near(const QRectF &a, const QRectF &b, double tolerance = 0.01)
{
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance &&
           std::abs(a.width() - b.width()) <= tolerance && std::abs(a.height() - b.height()) <= tolerance;
}

} // namespace kodal::report::testing
