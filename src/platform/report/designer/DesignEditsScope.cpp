#include "platform/report/designer/DesignEdits.h"

#include <algorithm>

// Where components stand: the bands of the main report or of a sub-report, a band's own components and a
// region's children, and moving components between them.
namespace kodal::report {

namespace {

std::vector<Component> *holderOf(std::vector<Band> &bands, const ComponentRef &ref)
{
    if (ref.band < 0 || ref.band >= int(bands.size()))
        return nullptr;
    auto &components = bands[size_t(ref.band)].components;
    if (ref.child < 0)
        return &components;
    if (ref.index < 0 || ref.index >= int(components.size()))
        return nullptr;
    Component &region = components[size_t(ref.index)];
    return region.kind == ComponentKind::Region ? &region.children : nullptr;
}

int regionNamed(const Band &band, const QString &name)
{
    if (name.isEmpty())
        return -1;
    const auto &components = band.components;
    const auto it = std::find_if(components.begin(), components.end(), [&](const Component &c) {
        return c.kind == ComponentKind::Region && c.name == name;
    });
    return it == components.end() ? -1 : int(it - components.begin());
}

ComponentRef refNamed(const std::vector<Band> &bands, const DesignScope &scope, const QString &name)
{
    for (int b = 0; b < int(bands.size()); ++b) {
        const auto &components = bands[size_t(b)].components;
        for (int i = 0; i < int(components.size()); ++i) {
            if (components[size_t(i)].name == name)
                return {b, i, -1, scope};
            const auto &children = components[size_t(i)].children;
            for (int c = 0; c < int(children.size()); ++c) {
                if (children[size_t(c)].name == name)
                    return {b, i, c, scope};
            }
        }
    }
    return {};
}

} // namespace

std::vector<Band> *bandsOf(ReportTemplate &report, const DesignScope &scope)
{
    std::vector<Band> *bands = &report.bands;
    for (const ScopeStep &step : scope) {
        if (step.band < 0 || step.band >= int(bands->size()))
            return nullptr;
        auto &components = (*bands)[size_t(step.band)].components;
        if (step.index < 0 || step.index >= int(components.size()))
            return nullptr;
        Component &sub = components[size_t(step.index)];
        if (sub.kind != ComponentKind::SubReport)
            return nullptr;
        bands = &sub.subBands;
    }
    return bands;
}

const std::vector<Band> *bandsOf(const ReportTemplate &report, const DesignScope &scope)
{
    return bandsOf(const_cast<ReportTemplate &>(report), scope);
}

DesignScope scopeOf(const ComponentRef &subReport)
{
    DesignScope scope = subReport.scope;
    scope.push_back({subReport.band, subReport.index});
    return scope;
}

Component *componentAt(ReportTemplate &report, const ComponentRef &ref)
{
    std::vector<Band> *bands = bandsOf(report, ref.scope);
    std::vector<Component> *holder = bands ? holderOf(*bands, ref) : nullptr;
    const int at = ref.child < 0 ? ref.index : ref.child;
    if (!holder || at < 0 || at >= int(holder->size()))
        return nullptr;
    return &(*holder)[size_t(at)];
}

const Component *componentAt(const ReportTemplate &report, const ComponentRef &ref)
{
    return componentAt(const_cast<ReportTemplate &>(report), ref);
}

bool fitsInRegion(ComponentKind kind)
{
    return kind != ComponentKind::Region && kind != ComponentKind::SubReport;
}

ComponentRef addComponent(ReportTemplate &report, int band, Component component)
{
    return addComponent(report, {}, band, std::move(component));
}

ComponentRef addComponent(ReportTemplate &report, const DesignScope &scope, int band, Component component,
                          int region)
{
    std::vector<Band> *bands = bandsOf(report, scope);
    if (!bands || band < 0 || band >= int(bands->size()))
        return {};
    auto &components = (*bands)[size_t(band)].components;
    if (region >= 0 && region < int(components.size()) &&
        components[size_t(region)].kind == ComponentKind::Region && fitsInRegion(component.kind)) {
        auto &children = components[size_t(region)].children;
        children.push_back(std::move(component));
        return {band, region, int(children.size()) - 1, scope};
    }
    components.push_back(std::move(component));
    return {band, int(components.size()) - 1, -1, scope};
}

void removeComponents(ReportTemplate &report, QList<ComponentRef> refs)
{
    // From the last to the first, so a region's children go before the region and indices still hold.
    std::sort(refs.begin(), refs.end());
    refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
    for (auto it = refs.crbegin(); it != refs.crend(); ++it) {
        if (!componentAt(report, *it))
            continue;
        std::vector<Component> *holder = holderOf(*bandsOf(report, it->scope), *it);
        holder->erase(holder->begin() + (it->child < 0 ? it->index : it->child));
    }
}

QList<ComponentRef> relocateComponents(ReportTemplate &report, const QList<ComponentRef> &refs,
                                       const QList<Destination> &destinations)
{
    if (refs.isEmpty() || refs.size() != destinations.size())
        return {};
    const DesignScope scope = refs.front().scope;
    const auto regionMoves = [&](const ComponentRef &r) {
        return r.child >= 0 && refs.contains(ComponentRef{r.band, r.index, -1, r.scope});
    };
    // What stays in its band or region only changes place there and keeps its order (what it covers and
    // what covers it); the others leave their holder and go last in the new one.
    QList<ComponentRef> leaving;
    QList<std::pair<Component, Destination>> taken;
    QStringList names;
    for (qsizetype i = 0; i < refs.size(); ++i) {
        const ComponentRef &ref = refs.at(i);
        Component *c = componentAt(report, ref);
        if (!c || ref.scope != scope || names.contains(c->name) || regionMoves(ref))
            continue;
        Destination to = destinations.at(i);
        to.topLeft = QPointF(std::max(0.0, to.topLeft.x()), std::max(0.0, to.topLeft.y()));
        names.append(c->name);
        const Component *region =
            ref.child >= 0 ? componentAt(report, {ref.band, ref.index, -1, scope}) : nullptr;
        if (to.band == ref.band && to.region == (region ? region->name : QString())) {
            c->geometry.moveTopLeft(to.topLeft);
            continue;
        }
        leaving.append(ref);
        taken.append({*c, to});
    }
    removeComponents(report, leaving);
    std::vector<Band> *bands = bandsOf(report, scope);
    if (!bands || bands->empty())
        return {};
    for (auto &[component, to] : taken) {
        to.band = std::clamp(to.band, 0, int(bands->size()) - 1);
        component.geometry.moveTopLeft(to.topLeft);
        const int region = regionNamed((*bands)[size_t(to.band)], to.region);
        addComponent(report, scope, to.band, std::move(component), region);
    }
    QList<ComponentRef> placed;
    for (const QString &name : std::as_const(names))
        placed.append(refNamed(*bands, scope, name));
    return placed;
}

bool hasBand(const std::vector<Band> &bands, BandKind kind)
{
    return std::any_of(bands.begin(), bands.end(), [kind](const Band &b) { return b.kind == kind; });
}

void showBand(std::vector<Band> &bands, BandKind kind, bool shown)
{
    if (!shown) {
        std::erase_if(bands, [kind](const Band &b) { return b.kind == kind; });
        return;
    }
    if (hasBand(bands, kind))
        return;
    // The kinds are declared in printing order: the new band goes before the first that prints after it.
    const auto at =
        std::find_if(bands.begin(), bands.end(), [kind](const Band &b) { return int(b.kind) > int(kind); });
    Band band;
    band.kind = kind;
    bands.insert(at, band);
}

} // namespace kodal::report
