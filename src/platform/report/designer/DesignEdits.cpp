/*
 * Helpers create, name, move, size, align, copy and paste report components, and place a caption
 * and a data field for a dropped field. Sizes are in millimetres. Component names must be unique
 * across the whole template, nested components included, and are compared case-folded; the set of
 * taken names is rebuilt from the bands each time it is needed. Components are reached through
 * ComponentRef and componentAt, and refs that no longer resolve are skipped. Copying writes the
 * components as a one-band template, and pasting reads that back, renames any clashes and adds
 * each copy through addComponent.
 */
#include "platform/report/designer/DesignEdits.h"

#include "platform/report/model/EnumNames.h"
#include "platform/report/model/TemplateJson.h"
#include "platform/report/render/PagePainter.h"

#include <QFontMetricsF>
#include <QHash>

#include <QSet>

#include <algorithm>
#include <cmath>

namespace kodal::report {

namespace {

// The smallest width or height a resize leaves, so a component never shrinks to nothing or below.
constexpr double minimumSize = 0.1; // mm

// Names are kept case-folded: expressions name components without regard to case, so a name may stand once.
void collectNames(const std::vector<Band> &bands, QSet<QString> &names);

// Each component's children and sub-report bands are walked too; a name that appears twice is
// still one entry in the set.
void collectNames(const std::vector<Component> &components, QSet<QString> &names)
{
    for (const Component &c : components) {
        names.insert(c.name.toCaseFolded());
        collectNames(c.children, names);
        collectNames(c.subBands, names);
    }
}

void collectNames(const std::vector<Band> &bands, QSet<QString> &names)
{
    for (const Band &band : bands)
        collectNames(band.components, names);
}

QString namePrefix(ComponentKind kind)
{
    // A kind whose name starts with "Data" gets "DB" in its place, so a kind named "DataText"
    // gives "DBText". Calculation gives "DBCalc", and every other kind keeps its own name.
    const QString name = enumName(kind);
    if (name.startsWith(QLatin1String("Data")))
        return QStringLiteral("DB") + name.mid(4);
    if (kind == ComponentKind::Calculation)
        return QStringLiteral("DBCalc");
    return name;
}

QString freeName(const QSet<QString> &taken, const QString &prefix)
{
    // Counts up from 1 to the first number that is not taken: with DBText1 and DBText3 taken,
    // DBText2 is returned.
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!taken.contains(name.toCaseFolded()))
            return name;
    }
}

// The kind's prefix of a name ("DBText" of "DBText12"), so a pasted copy is numbered like its original.
QString prefixOf(const QString &name)
{
    qsizetype end = name.size();
    // Only trailing digits are stripped. A name made of digits alone gives an empty prefix, so its
    // copy is named by a number only.
    while (end > 0 && name.at(end - 1).isDigit())
        --end;
    return name.left(end);
}

void renameClashing(Component &component, QSet<QString> &taken)
{
    // A name is changed only when it is taken, but it is added to the set either way, so copies
    // within one paste cannot clash with each other.
    if (taken.contains(component.name.toCaseFolded()))
        component.name = freeName(taken, prefixOf(component.name));
    taken.insert(component.name.toCaseFolded());
    for (Component &child : component.children)
        renameClashing(child, taken);
    for (Band &band : component.subBands) {
        for (Component &c : band.components)
            renameClashing(c, taken);
    }
}

QList<Component *> resolve(ReportTemplate &report, const QList<ComponentRef> &refs)
{
    QList<Component *> out;
    for (const ComponentRef &ref : refs) {
        if (Component *c = componentAt(report, ref))
            out.append(c);
    }
    return out;
}

void spaceEvenly(QList<QRectF *> components, bool horizontal)
{
    if (components.size() < 3)
        return;
    // Both helpers read a single axis, so the same code spaces components left to right or top to
    // bottom.
    const auto start = [horizontal](const QRectF *c) { return horizontal ? c->left() : c->top(); };
    const auto extent = [horizontal](const QRectF *c) { return horizontal ? c->width() : c->height(); };
    // The sort is stable, so components that start at the same place keep their given order.
    std::stable_sort(components.begin(), components.end(),
                     [&](const QRectF *a, const QRectF *b) { return start(a) < start(b); });
    const QRectF *last = components.back();
    double used = 0;
    for (const QRectF *c : components)
        used += extent(c);
    const double span = start(last) + extent(last) - start(components.front());
    // The first and last components keep their outer edges, and the free space is split into equal
    // gaps. Widths of 10 at 0, 15 and 50 span 60 and use 30, which gives gaps of 15 and new starts
    // at 0, 25 and 50. Overlapping components give a negative gap.
    const double gap = (span - used) / double(components.size() - 1);
    double at = start(components.front());
    for (QRectF *c : components) {
        if (horizontal)
            c->moveLeft(at);
        else
            c->moveTop(at);
        at += extent(c) + gap;
    }
}

} // namespace

QString uniqueComponentName(const ReportTemplate &report, ComponentKind kind)
{
    QSet<QString> taken;
    collectNames(report.bands, taken);
    return freeName(taken, namePrefix(kind));
}

bool nameInUse(const ReportTemplate &report, const QString &name)
{
    QSet<QString> taken;
    collectNames(report.bands, taken);
    return taken.contains(name.toCaseFolded());
}

QSizeF defaultComponentSize(ComponentKind kind)
{
    switch (kind) {
    case ComponentKind::Line:
        return {40, 2};
    case ComponentKind::Memo:
    case ComponentKind::DataMemo:
    case ComponentKind::RichText:
    case ComponentKind::DataRichText:
        return {50, 15};
    case ComponentKind::Image:
    case ComponentKind::DataImage:
    case ComponentKind::Shape:
        return {20, 20};
    case ComponentKind::BarCode:
    case ComponentKind::DataBarCode:
        return {40, 15};
    case ComponentKind::Chart:
    case ComponentKind::DataChart:
        return {60, 40};
    case ComponentKind::Region:
    case ComponentKind::SubReport:
        return {80, 10};
    default:
        return {25, 5};
    }
}

double bandWidthMm(const PageSetup &page)
{
    const double paper =
        page.orientation == PageOrientation::Landscape ? page.paperSize.height() : page.paperSize.width();
    // Landscape swaps the paper's width and height. The printable width is never taken below 10
    // mm, even when the margins exceed the paper.
    return std::max(10.0, paper - page.marginLeft - page.marginRight);
}

int fieldDisplayChars(const QString &dataType, int size)
{
    // A known column size wins. The table serves only when the size is 0 or less; types are
    // matched in lower case, so "Date" finds the date entry, and an unknown type gives 30.
    if (size > 0)
        return size;
    static const QHash<QString, int> byType{
        {QStringLiteral("date"), 10},     {QStringLiteral("time"), 8},     {QStringLiteral("datetime"), 19},
        {QStringLiteral("integer"), 10},  {QStringLiteral("float"), 14},   {QStringLiteral("currency"), 14},
        {QStringLiteral("boolean"), 5},
    };
    return byType.value(dataType.toLower(), 30);
}

Component newComponent(const ReportTemplate &report, ComponentKind kind, QPointF topLeft)
{
    Component c;
    c.kind = kind;
    c.name = uniqueComponentName(report, kind);
    // Clamped so that a component never starts left of or above its band.
    c.geometry =
        QRectF(QPointF(std::max(0.0, topLeft.x()), std::max(0.0, topLeft.y())), defaultComponentSize(kind));
    // A new label or memo shows its own name, so it is visible as soon as it is placed.
    if (kind == ComponentKind::Label || kind == ComponentKind::Memo)
        c.text = c.name;
    else if (kind == ComponentKind::BarCode)
        c.text = QStringLiteral("12345678");
    else if (kind == ComponentKind::Calculation)
        c.calcFunction = CalcFunction::Sum;
    // A sub-report starts with one empty band of its own.
    if (kind == ComponentKind::SubReport)
        c.subBands.push_back(Band{});
    return c;
}

double snapped(double value, double grid)
{
    if (grid <= 0)
        return value;
    // Rounds to the nearest multiple of the grid: 7.3 on a 2.5 grid becomes 7.5. A grid of 0 or
    // less leaves the value unchanged.
    return std::round(value / grid) * grid;
}

void moveComponents(ReportTemplate &report, const QList<ComponentRef> &refs, QPointF delta)
{
    // Every component is moved by the same delta, but each axis is kept at 0 or more.
    for (Component *c : resolve(report, refs)) {
        c->geometry.moveTopLeft(QPointF(std::max(0.0, c->geometry.left() + delta.x()),
                                        std::max(0.0, c->geometry.top() + delta.y())));
    }
}

void resizeComponents(ReportTemplate &report, const QList<ComponentRef> &refs, QSizeF delta)
{
    for (Component *c : resolve(report, refs)) {
        // Negative deltas shrink a component, but never below minimumSize.
        c->geometry.setWidth(std::max(minimumSize, c->geometry.width() + delta.width()));
        c->geometry.setHeight(std::max(minimumSize, c->geometry.height() + delta.height()));
    }
}

namespace {

// Lines up rectangles of one coordinate system.
void alignRects(QList<QRectF> &rects, AlignKind kind)
{
    if (kind == AlignKind::SpaceHorizontally || kind == AlignKind::SpaceVertically) {
        QList<QRectF *> all;
        for (QRectF &r : rects)
            all.append(&r);
        spaceEvenly(all, kind == AlignKind::SpaceHorizontally);
        return;
    }
    // The first rect, from the first resolved ref, is the anchor that every other rect is lined up
    // to; alignComponents only calls this with at least two rects.
    const QRectF anchor = rects.front();
    for (QRectF &g : rects) {
        switch (kind) {
        case AlignKind::Left:
            g.moveLeft(anchor.left());
            break;
        case AlignKind::Right:
            g.moveRight(anchor.right());
            break;
        case AlignKind::Top:
            g.moveTop(anchor.top());
            break;
        case AlignKind::Bottom:
            g.moveBottom(anchor.bottom());
            break;
        // Centres are matched on one axis only; the other coordinate stays where it was.
        case AlignKind::HorizontalCentres:
            g.moveCenter(QPointF(anchor.center().x(), g.center().y()));
            break;
        case AlignKind::VerticalCentres:
            g.moveCenter(QPointF(g.center().x(), anchor.center().y()));
            break;
        case AlignKind::SameWidth:
            g.setWidth(anchor.width());
            break;
        case AlignKind::SameHeight:
            g.setHeight(anchor.height());
            break;
        // The space kinds are handled above; any other kind leaves the rects alone.
        default:
            break;
        }
    }
}

} // namespace

void alignComponents(ReportTemplate &report, const QList<ComponentRef> &refs, AlignKind kind)
{
    // A region's child is lined up where it shows, so its rectangle counts from the band while aligning (through
    // every region it stands in).
    QList<Component *> components;
    QList<QPointF> offsets;
    for (const ComponentRef &ref : refs) {
        Component *c = componentAt(report, ref);
        if (!c)
            continue;
        components.append(c);
        offsets.append(holderOffset(report, ref));
    }
    // A single component has nothing to align to, so fewer than two resolved refs change nothing.
    if (components.size() < 2)
        return;
    QList<QRectF> rects;
    for (qsizetype i = 0; i < components.size(); ++i)
        rects.append(components.at(i)->geometry.translated(offsets.at(i)));
    alignRects(rects, kind);
    // Subtracting the same offset puts each rect back into its holder's coordinates.
    for (qsizetype i = 0; i < components.size(); ++i)
        components.at(i)->geometry = rects.at(i).translated(-offsets.at(i));
}

QByteArray componentsToMime(const ReportTemplate &report, const QList<ComponentRef> &refs)
{
    // A one-band template carries the copies, so the clipboard uses the same writer and reader as
    // whole templates do.
    ReportTemplate holder;
    holder.bands.push_back(Band{});
    for (const ComponentRef &ref : refs) {
        if (const Component *c = componentAt(report, ref))
            holder.bands.front().components.push_back(*c);
    }
    // When no ref resolves, an empty array is returned, and pasteComponents adds nothing for it.
    if (holder.bands.front().components.empty())
        return {};
    return writeTemplate(holder);
}

QList<ComponentRef> pasteComponents(ReportTemplate &report, int band, const QByteArray &mime)
{
    // Pastes with a default scope.
    return pasteComponents(report, {}, band, mime);
}

QList<ComponentRef> pasteComponents(ReportTemplate &report, const DesignScope &scope, int band,
                                    const QByteArray &mime)
{
    const std::vector<Band> *bands = bandsOf(report, scope);
    // The band index is checked against the bands of the scope; a band out of range, or empty
    // data, adds nothing.
    if (!bands || band < 0 || band >= int(bands->size()) || mime.isEmpty())
        return {};
    ReportTemplate holder;
    try {
        holder = readTemplate(mime);
    } catch (const TemplateError &) {
        return {};
    }
    // Only data shaped like the output of componentsToMime is accepted: exactly one band.
    if (holder.bands.size() != 1)
        return {};
    QSet<QString> taken;
    // Names are gathered from the whole template, not only from the scope, because they must be
    // unique throughout.
    collectNames(report.bands, taken);
    QList<ComponentRef> added;
    // Each component is taken by value, so the copy can be renamed before it is moved into the
    // template.
    for (Component c : holder.bands.front().components) {
        renameClashing(c, taken);
        added.append(addComponent(report, scope, band, std::move(c)));
    }
    return added;
}

ComponentRef dropField(ReportTemplate &report, int band, QPointF at, const QString &view,
                       const QString &field)
{
    return dropField(report, {}, band, at, view, field);
}

ComponentRef dropField(ReportTemplate &report, const DesignScope &scope, int band, QPointF at,
                       const QString &view, const QString &field, const ComponentRef &region,
                       const QString &caption, int displayChars)
{
    const std::vector<Band> *bands = bandsOf(report, scope);
    if (!bands || band < 0 || band >= int(bands->size()))
        return {};
    // The region counts only when it lies in the target band and really is a Region; otherwise
    // both components go straight into the band.
    const Component *holder = region.index >= 0 && region.band == band ? componentAt(report, region) : nullptr;
    const ComponentRef inside = holder && holder->kind == ComponentKind::Region ? region : ComponentRef{};
    Component label = newComponent(report, ComponentKind::Label, at);
    label.text = caption.isEmpty() ? field : caption;
    if (displayChars > 0) {
        // Pixel-sized, the font measures the same on any screen. One character more, so that a short code in
        // capitals ("NY") still fits.
        constexpr double dotsPerMm = 20;
        const QFontMetricsF metrics(toQFont(label.font, dotsPerMm));
        // For example, 9 characters give a width of 10 average character widths, converted back
        // from dots to millimetres and never wider than the band.
        const double wide = (displayChars + 1) * metrics.averageCharWidth() / dotsPerMm;
        label.geometry.setWidth(std::min(wide, bandWidthMm(report.page)));
    }
    // Inside a region both stay in it, side by side.
    const bool above = (*bands)[size_t(band)].kind == BandKind::Detail && band > 0 && inside.index < 0;
    if (above) {
        const Band &target = (*bands)[size_t(band) - 1];
        label.geometry.moveTop(std::max(0.0, target.height - label.geometry.height()));
        addComponent(report, scope, band - 1, label);
    } else {
        addComponent(report, scope, band, label, inside);
    }
    Component text = newComponent(report, ComponentKind::DataText, at);
    text.dataView = view;
    text.dataField = field;
    // The data field takes the label's width. When it sits beside the label it starts 1 mm to the
    // label's right; under a heading it keeps the drop point.
    text.geometry.setWidth(label.geometry.width());
    if (!above)
        text.geometry.moveLeft(label.geometry.right() + 1);
    // The ref returned is that of the data field, not of the label.
    return addComponent(report, scope, band, std::move(text), inside);
}

} // namespace kodal::report
