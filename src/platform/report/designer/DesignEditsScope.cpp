/*
 * Resolves and edits where components stand in a template. A scope is followed step by step from
 * the main report's bands into sub-reports' own bands, and a reference then picks a band, a
 * component on it and, through path, children of nested regions. walk, holderOf and componentAt
 * answer null when any step is out of range or meets the wrong kind, and every edit starts from
 * them. relocateComponents combines removeComponents and addComponent, and finds regions and
 * results again by name because removal shifts indices.
 */
#include "platform/report/designer/DesignEdits.h"

#include <algorithm>

// Where components stand: the bands of the main report or of a sub-report, a band's own components and a
// region's children, and moving components between them.
namespace kodal::report {

// Drops the last path entry: band 2, index 3, path {1, 0} gives band 2, index 3, path {1}; a
// component straight on a band answers itself.
ComponentRef ComponentRef::region() const
{
    ComponentRef outer = *this;
    if (!outer.path.empty())
        outer.path.pop_back();
    return outer;
}

// Needs the same band, scope and top-level index, a strictly longer path and outer's path as its
// prefix, so a reference is never inside itself.
bool ComponentRef::isInside(const ComponentRef &outer) const
{
    if (band != outer.band || index != outer.index || scope != outer.scope || path.size() <= outer.path.size())
        return false;
    return std::equal(outer.path.begin(), outer.path.end(), path.begin());
}

namespace {

// The component at `index` on the band, then down through the regions' children by `path`.
Component *walk(std::vector<Component> &components, int index, const std::vector<int> &path, size_t depth)
{
    if (index < 0 || index >= int(components.size()))
        return nullptr;
    Component *c = &components[size_t(index)];
    // Follows only the first depth entries of path, and each step needs a region and an entry in
    // range; depth zero answers the band-level component.
    for (size_t i = 0; i < depth; ++i) {
        if (c->kind != ComponentKind::Region || path[i] < 0 || path[i] >= int(c->children.size()))
            return nullptr;
        c = &c->children[size_t(path[i])];
    }
    return c;
}

std::vector<Component> *holderOf(std::vector<Band> &bands, const ComponentRef &ref)
{
    if (ref.band < 0 || ref.band >= int(bands.size()))
        return nullptr;
    auto &components = bands[size_t(ref.band)].components;
    if (ref.path.empty())
        return &components;
    // A region child's holder is reached through all but the last path entry; that last entry, the
    // child's own index, is checked by componentAt, not here.
    Component *region = walk(components, ref.index, ref.path, ref.path.size() - 1);
    return region && region->kind == ComponentKind::Region ? &region->children : nullptr;
}

// The reference of the component named `name` among `components` (the holder of `at`), at any depth.
bool findNamed(const std::vector<Component> &components, const QString &name, ComponentRef &at)
{
    // Depth-first in list order, and the first match wins: at band level (index still -1) the loop
    // index becomes index, deeper down it is appended to path; at is written only on success.
    for (int i = 0; i < int(components.size()); ++i) {
        ComponentRef here = at;
        if (here.index < 0)
            here.index = i;
        else
            here.path.push_back(i);
        if (components[size_t(i)].name == name || findNamed(components[size_t(i)].children, name, here)) {
            at = here;
            return true;
        }
    }
    return false;
}

ComponentRef refNamed(const std::vector<Band> &bands, const DesignScope &scope, const QString &name)
{
    for (int b = 0; b < int(bands.size()); ++b) {
        ComponentRef at{b, -1, {}, scope};
        // An empty or unfound name gives the default reference with band -1, which componentAt
        // resolves to nothing.
        if (!name.isEmpty() && findNamed(bands[size_t(b)].components, name, at))
            return at;
    }
    return {};
}

// A region of the band, found by its name at any depth; none for an empty name.
ComponentRef regionNamed(const std::vector<Band> &bands, int band, const DesignScope &scope,
                         const QString &name)
{
    if (name.isEmpty() || band < 0 || band >= int(bands.size()))
        return {};
    ComponentRef at{band, -1, {}, scope};
    if (!findNamed(bands[size_t(band)].components, name, at))
        return {};
    // walk only reads here; the cast just fits its signature. A name that belongs to a component
    // other than a region gives no region.
    const Component *c = walk(const_cast<std::vector<Component> &>(bands[size_t(band)].components), at.index,
                              at.path, at.path.size());
    return c && c->kind == ComponentKind::Region ? at : ComponentRef{};
}

} // namespace

std::vector<Band> *bandsOf(ReportTemplate &report, const DesignScope &scope)
{
    std::vector<Band> *bands = &report.bands;
    // Each step swaps the list for the sub-report's subBands, so an empty scope answers
    // report.bands itself.
    for (const ScopeStep &step : scope) {
        if (step.band < 0 || step.band >= int(bands->size()))
            return nullptr;
        Component *sub = walk((*bands)[size_t(step.band)].components, step.index, step.path, step.path.size());
        if (!sub || sub->kind != ComponentKind::SubReport)
            return nullptr;
        bands = &sub->subBands;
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
    scope.push_back({subReport.band, subReport.index, subReport.path});
    return scope;
}

Component *componentAt(ReportTemplate &report, const ComponentRef &ref)
{
    std::vector<Band> *bands = bandsOf(report, ref.scope);
    std::vector<Component> *holder = bands ? holderOf(*bands, ref) : nullptr;
    // A region child sits at its last path entry among the region's children, a band-level
    // component at index.
    const int at = ref.path.empty() ? ref.index : ref.path.back();
    if (!holder || at < 0 || at >= int(holder->size()))
        return nullptr;
    return &(*holder)[size_t(at)];
}

const Component *componentAt(const ReportTemplate &report, const ComponentRef &ref)
{
    return componentAt(const_cast<ReportTemplate &>(report), ref);
}

QPointF holderOffset(const ReportTemplate &report, const ComponentRef &ref)
{
    QPointF offset;
    // Children's geometry is relative to their region, so each round climbs one region and adds
    // its corner: a child of R2 at (5, 3) mm, with R2 inside R1 at (10, 20), gets (15, 23).
    for (ComponentRef outer = ref; outer.inRegion();) {
        outer = outer.region();
        if (const Component *region = componentAt(report, outer))
            offset += region->geometry.topLeft();
    }
    return offset;
}

ComponentRef addComponent(ReportTemplate &report, int band, Component component)
{
    return addComponent(report, {}, band, std::move(component));
}

ComponentRef addComponent(ReportTemplate &report, const DesignScope &scope, int band, Component component,
                          const ComponentRef &region)
{
    std::vector<Band> *bands = bandsOf(report, scope);
    if (!bands || band < 0 || band >= int(bands->size()))
        return {};
    // The region is used only when it names the same band and scope and resolves to a region;
    // otherwise the component goes last on the band.
    Component *holder = region.index >= 0 && region.band == band && region.scope == scope
                            ? componentAt(report, region)
                            : nullptr;
    if (holder && holder->kind == ComponentKind::Region) {
        holder->children.push_back(std::move(component));
        ComponentRef added = region;
        added.path.push_back(int(holder->children.size()) - 1);
        return added;
    }
    auto &components = (*bands)[size_t(band)].components;
    components.push_back(std::move(component));
    return {band, int(components.size()) - 1, {}, scope};
}

void removeComponents(ReportTemplate &report, QList<ComponentRef> refs)
{
    // From the last to the first, so a region's children go before the region and indices still hold.
    std::sort(refs.begin(), refs.end());
    refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
    for (auto it = refs.crbegin(); it != refs.crend(); ++it) {
        // A reference that resolves to nothing is skipped; one that resolves guarantees that the
        // bandsOf and holderOf results dereferenced below are not null.
        if (!componentAt(report, *it))
            continue;
        std::vector<Component> *holder = holderOf(*bandsOf(report, it->scope), *it);
        holder->erase(holder->begin() + (it->path.empty() ? it->index : it->path.back()));
    }
}

QList<ComponentRef> relocateComponents(ReportTemplate &report, const QList<ComponentRef> &refs,
                                       const QList<Destination> &destinations)
{
    if (refs.isEmpty() || refs.size() != destinations.size())
        return {};
    const DesignScope scope = refs.front().scope;
    // True when an enclosing region, at any depth, is also being moved; such a component travels
    // inside its region's copy.
    const auto regionMoves = [&](const ComponentRef &r) {
        return std::any_of(refs.begin(), refs.end(), [&](const ComponentRef &outer) { return r.isInside(outer); });
    };
    // What stays in its band or region only changes place there and keeps its order (what it covers and
    // what covers it); the others leave their holder and go last in the new one.
    QList<ComponentRef> leaving;
    QList<std::pair<Component, Destination>> taken;
    QStringList names;
    for (qsizetype i = 0; i < refs.size(); ++i) {
        const ComponentRef &ref = refs.at(i);
        Component *c = componentAt(report, ref);
        // These are skipped and left out of the answer: references that resolve to nothing, lie
        // outside the first reference's scope, repeat a name already handled, or sit inside a
        // moving region.
        if (!c || ref.scope != scope || names.contains(c->name) || regionMoves(ref))
            continue;
        Destination to = destinations.at(i);
        to.topLeft = QPointF(std::max(0.0, to.topLeft.x()), std::max(0.0, to.topLeft.y()));
        names.append(c->name);
        const Component *region = ref.inRegion() ? componentAt(report, ref.region()) : nullptr;
        // Holders compare by band and region name; an empty name on both sides means the band
        // itself.
        if (to.band == ref.band && to.region == (region ? region->name : QString())) {
            c->geometry.moveTopLeft(to.topLeft);
            continue;
        }
        leaving.append(ref);
        // The copy carries its children. Erasing only after the loop keeps later references'
        // indices valid while they are still being read.
        taken.append({*c, to});
    }
    removeComponents(report, leaving);
    std::vector<Band> *bands = bandsOf(report, scope);
    if (!bands || bands->empty())
        return {};
    for (auto &[component, to] : taken) {
        // An out-of-range band is clamped into the scope: band 7 of five bands becomes band 4.
        to.band = std::clamp(to.band, 0, int(bands->size()) - 1);
        component.geometry.moveTopLeft(to.topLeft);
        // A region dropped into itself finds no such region any more, and stays on the band.
        const ComponentRef region = regionNamed(*bands, to.band, scope, to.region);
        addComponent(report, scope, to.band, std::move(component), region);
    }
    QList<ComponentRef> placed;
    // Results are found again by name, in the order of names, since positions have shifted; a name
    // shared elsewhere in the scope answers its first occurrence.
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
