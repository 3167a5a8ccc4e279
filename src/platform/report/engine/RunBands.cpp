#include "platform/report/engine/GenerationRun.h"

#include <algorithm>
#include <limits>
#include <utility>

// Printing a band: in parts around the sub-reports standing on it, whose rows flow down the pages, or, in
// the page header and footer and inside regions, with its sub-reports laid out in place.
namespace kodal::report {

namespace {

constexpr double epsilon = 1e-6;

} // namespace

GenerationRun::RowlessScope::RowlessScope(GenerationRun &run)
    : m_run(run), m_saved(std::exchange(run.m_rowlessLevels, run.m_streams.size()))
{
}

GenerationRun::RowlessScope::~RowlessScope()
{
    m_run.m_rowlessLevels = m_saved;
}

void GenerationRun::printTitle(const Band &band)
{
    // Before the first row no master row is printed yet.
    const RowlessScope title(*this);
    if (planOf(band).subs.empty()) {
        m_flow->placeTop(layoutPageBand(band, 0, band.stretch));
        return;
    }
    // A sub-report's rows flow down the pages from the title like a body band's.
    printBand(band);
}

// The page header and footer keep their height: a sub-report on them is cut at the band's foot.
BandImage GenerationRun::layoutPageBand(const Band &band, double top, bool stretch)
{
    const RowlessScope page(*this);
    std::vector<const Component *> parts;
    parts.reserve(band.components.size());
    for (const Component &c : band.components)
        parts.push_back(&c);
    return m_layout.layout(parts, band.height, stretch, QPointF(m_report.page.marginLeft, top), *this,
                           band.kind != BandKind::Title);
}

void GenerationRun::printBand(const Band &band, double keepWithNext, bool newPage)
{
    newPage = newPage || band.newPageBefore;
    const BandPlan &plan = planOf(band);
    // A sub-report's rows flow down the pages inside its band: the band is printed in parts, above, beside
    // and below each sub-report.
    double cursor = 0;
    for (size_t i = 0; i < plan.subs.size(); ++i) {
        const Component &sub = *plan.subs[i];
        printPart(band, plan.parts[i], cursor, std::max(cursor, sub.geometry.top()), keepWithNext, newPage);
        runSubReport(sub);
        cursor = std::max(cursor, sub.geometry.bottom());
        newPage = false;
        keepWithNext = 0;
    }
    printPart(band, plan.parts.back(), cursor, std::max(cursor, band.height), keepWithNext, newPage);
}

// What the band takes on the page for the current row, down to its first sub-report whose rows flow down
// the pages (and at least its designed height when it has one): laid out once more, nothing printed.
double GenerationRun::printedHeight(const Band &band)
{
    const BandPlan &plan = planOf(band);
    const double bottom = plan.subs.empty() ? band.height : std::max(0.0, plan.subs.front()->geometry.top());
    const double height =
        m_layout.layout(plan.parts.front(), bottom, band.stretch, QPointF(m_streams.back()->x, 0), *this)
            .height;
    return plan.subs.empty() ? height : std::max(height, band.height);
}

const GenerationRun::BandPlan &GenerationRun::planOf(const Band &band)
{
    const auto known = m_plans.find(&band);
    if (known != m_plans.end())
        return known->second;
    BandPlan plan;
    for (const Component &c : band.components) {
        if (c.kind == ComponentKind::SubReport && c.visible)
            plan.subs.push_back(&c);
    }
    std::stable_sort(plan.subs.begin(), plan.subs.end(), [](const Component *a, const Component *b) {
        return a->geometry.top() < b->geometry.top();
    });
    double cursor = 0;
    for (const Component *sub : plan.subs) {
        std::vector<const Component *> &parts = plan.parts.emplace_back();
        for (const Component &c : band.components) {
            if (c.kind != ComponentKind::SubReport && c.geometry.top() >= cursor - epsilon &&
                c.geometry.top() < sub->geometry.bottom() - epsilon)
                parts.push_back(&c);
        }
        cursor = std::max(cursor, sub->geometry.bottom());
    }
    std::vector<const Component *> &parts = plan.parts.emplace_back();
    for (const Component &c : band.components) {
        if (c.kind != ComponentKind::SubReport && (plan.subs.empty() || c.geometry.top() >= cursor - epsilon))
            parts.push_back(&c);
    }
    return m_plans.emplace(&band, std::move(plan)).first->second;
}

void GenerationRun::printPart(const Band &band, const std::vector<const Component *> &parts, double top,
                              double bottom, double keepWithNext, bool newPage)
{
    if (parts.empty() && bottom - top <= epsilon && !newPage)
        return;
    const QPointF origin(m_streams.back()->x, -top);
    m_flow->place([&] { return m_layout.layout(parts, bottom - top, band.stretch, origin, *this); },
                  keepWithNext, newPage);
}

// The rows of a sub-report's view for where it stands: its master's row when one is printed, else all.
// A sub-report that reads no view prints its bands once, as a region does.
bool GenerationRun::openSubReport(const Component &sub, Stream &stream)
{
    if (sub.dataView.isEmpty()) {
        registerCalcs(stream, sub.subBands);
        return true;
    }
    const DataView *view = m_report.view(sub.dataView);
    if (!view)
        throw DataError(
            QStringLiteral("The sub-report %1 reads the view \"%2\", which the report does not have.")
                .arg(sub.name, sub.dataView));
    stream.view = view;
    stream.source = m_data.open(*view, masterValues(*view));
    stream.setColumns(stream.source->fieldNames());
    registerCalcs(stream, sub.subBands);
    if (!stream.read())
        return false;
    stream.advance();
    return true;
}

void GenerationRun::runSubReport(const Component &sub)
{
    Stream stream;
    stream.x = m_streams.back()->x + sub.geometry.x();
    if (!openSubReport(sub, stream))
        return;
    m_streams.push_back(&stream);
    printBands(bandsOf(sub.subBands, BandKind::Title));
    const std::vector<const Band *> details = bandsOf(sub.subBands, BandKind::Detail);
    for (;;) {
        stream.calcs.addRow([&](const Component &calc) { return stream.calcInput(calc); });
        printBands(details);
        stream.calcs.commit();
        if (!stream.read())
            break;
        stream.advance();
    }
    printBands(bandsOf(sub.subBands, BandKind::Summary));
    m_streams.pop_back();
}

BandImage GenerationRun::subReport(const Component &sub, QPointF topLeft, double limit)
{
    Stream stream;
    stream.x = topLeft.x();
    BandImage image;
    if (!openSubReport(sub, stream))
        return image;
    m_streams.push_back(&stream);
    // Each band below the one before, its own sub-reports laid out inside it.
    const auto add = [&](const std::vector<const Band *> &bands) {
        for (const Band *band : bands) {
            std::vector<const Component *> parts;
            for (const Component &c : band->components)
                parts.push_back(&c);
            BandImage part = m_layout.layout(parts, band->height, band->stretch,
                                             QPointF(topLeft.x(), topLeft.y() + image.height), *this);
            image.height += part.height;
            std::move(part.items.begin(), part.items.end(), std::back_inserter(image.items));
        }
    };
    add(bandsOf(sub.subBands, BandKind::Title));
    const std::vector<const Band *> details = bandsOf(sub.subBands, BandKind::Detail);
    for (;;) {
        stream.calcs.addRow([&](const Component &calc) { return stream.calcInput(calc); });
        add(details);
        stream.calcs.commit();
        if (image.height >= limit || !stream.read())
            break;
        stream.advance();
    }
    if (image.height < limit)
        add(bandsOf(sub.subBands, BandKind::Summary));
    m_streams.pop_back();
    return image;
}

} // namespace kodal::report
