/*
 * Drives one generation pass. prepare sorts the group header and footer bands by group and parses
 * every variable's expression. runMain then reads the main view one row ahead, compares the
 * current row with the next to find group breaks, and prints headers, detail bands and footers
 * through the PageFlow built in run. The flow's hooks print the title and page headers as a page
 * starts, lay out the page footer bands and reset page calculations once a page is finished.
 * Calculations are registered per stream with the group level they reset at; each row is added
 * before its detail bands print and committed after.
 */
#include "platform/report/engine/GenerationRun.h"

#include "platform/report/engine/ValueFormat.h"

#include <algorithm>
#include <iterator>

namespace kodal::report {

namespace {

// Blank means null, or held text that is empty; a value with no held text is never blank.
bool isBlank(const QVariant &v)
{
    if (v.isNull())
        return true;
    const QString *text = heldText(v);
    return text && text->isEmpty();
}

// Blank values equal each other and nothing else, so a null and an empty text in a break column do
// not start a new group; other values compare by QVariant equality.
bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool aBlank = isBlank(a);
    const bool bBlank = isBlank(b);
    if (aBlank || bBlank)
        return aBlank == bBlank;
    return a == b;
}

} // namespace

GenerationRun::GenerationRun(const ReportTemplate &report, DataProvider &data, const QDateTime &printTime,
                             PageSink *sink, int pageCount)
    : m_report(report), m_data(data), m_printTime(printTime), m_sink(sink), m_pageCount(pageCount),
      m_layout(m_resources, m_measure)
{
    // Pictures are decoded only when pages go to a sink; a counting pass, with a null sink, lays
    // out without them.
    m_layout.setDecodePictures(sink != nullptr);
}

GenerationRun::~GenerationRun() = default;

std::vector<const Band *> GenerationRun::bandsOf(const std::vector<Band> &bands, BandKind kind) const
{
    std::vector<const Band *> found;
    for (const Band &band : bands) {
        // Hidden bands are never returned, and the order follows the template's band list.
        if (band.kind == kind && band.visible)
            found.push_back(&band);
    }
    return found;
}

// Level 0 is the template's first group, which breakLevel and the print order treat as outermost;
// names compare without case, and -1 means no group has the name.
int GenerationRun::groupLevel(const QString &name) const
{
    for (size_t i = 0; i < m_groups.size(); ++i) {
        if (m_groups[i].group->name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// A band whose group name matches no group lands in no GroupBands. Parsing every expression here
// makes a syntax error surface before any page is laid out.
void GenerationRun::prepare()
{
    for (const Group &group : m_report.groups) {
        GroupBands bands;
        bands.group = &group;
        for (const Band &band : m_report.bands) {
            if (!band.visible || band.group.compare(group.name, Qt::CaseInsensitive) != 0)
                continue;
            if (band.kind == BandKind::GroupHeader)
                bands.headers.push_back(&band);
            else if (band.kind == BandKind::GroupFooter)
                bands.footers.push_back(&band);
        }
        m_groups.push_back(bands);
    }
    for (const Band &band : m_report.bands)
        parseExpressions(band.components);
}

// Each Variable's text is parsed once, keyed by the component's address; a parse error is rethrown
// with the component's name before the message and its position kept. Children and the components
// of sub-bands are searched too.
void GenerationRun::parseExpressions(const std::vector<Component> &components)
{
    for (const Component &c : components) {
        if (c.kind == ComponentKind::Variable && !m_expressions.contains(&c)) {
            try {
                m_expressions.insert(&c, std::make_shared<Expression>(Expression::parse(c.text)));
            } catch (const ExpressionError &e) {
                throw ExpressionError(e.position(), QStringLiteral("%1: %2").arg(c.name, e.message()));
            }
        }
        parseExpressions(c.children);
        for (const Band &band : c.subBands)
            parseExpressions(band.components);
    }
}

void GenerationRun::registerCalcs(Stream &stream, const std::vector<Band> &bands)
{
    // Only the template's own band list, checked by address, has group levels: group bands take
    // their group's level and other bands the innermost level (-1 without groups); bands of any
    // other list get -1.
    const bool grouped = &bands == &m_report.bands;
    for (const Band &band : bands) {
        const bool groupBand = band.kind == BandKind::GroupHeader || band.kind == BandKind::GroupFooter;
        int level = -1;
        if (grouped)
            level = groupBand ? groupLevel(band.group) : int(m_groups.size()) - 1;
        registerCalcs(stream, band.components, level, grouped && groupBand);
    }
}

void GenerationRun::registerCalcs(Stream &stream, const std::vector<Component> &components, int level,
                                  bool groupBand)
{
    for (const Component &c : components) {
        if (c.kind == ComponentKind::Calculation) {
            // A calculation reset per group without naming one belongs to the group of its band.
            const int own = c.resetGroup.isEmpty() ? level : groupLevel(c.resetGroup);
            stream.calcs.add(c, own);
        }
        // A variable's aggregates reset with a group only when it sits on a group header or footer
        // band; elsewhere they get level -1.
        if (c.kind == ComponentKind::Variable)
            registerAggregates(stream, c, groupBand ? level : -1);
        registerCalcs(stream, c.children, level, groupBand);
    }
}

int GenerationRun::run()
{
    prepare();
    // The page footer height is summed once so PageFlow keeps that much free at the foot of every
    // page.
    double footerHeight = 0;
    for (const Band *band : bandsOf(m_report.bands, BandKind::PageFooter))
        footerHeight += band->height;
    PageFlow::Hooks hooks;
    hooks.pageStarted = [this] {
        const int page = m_flow->pageNumber();
        if (page == 1) {
            for (const Band *band : bandsOf(m_report.bands, BandKind::Title))
                printTitle(*band);
        }
        // A title whose sub-report ran on to later pages printed their headers as they began.
        if (m_flow->pageNumber() != page)
            return;
        // placeTop sets page headers at the top, clipped to the room left, instead of flowing and
        // breaking them like body bands.
        for (const Band *band : bandsOf(m_report.bands, BandKind::PageHeader))
            m_flow->placeTop(layoutPageBand(*band, 0, band->stretch));
    };
    hooks.pageFooter = [this] {
        // The row whose band went on to the next page is not part of this page's totals.
        m_inPageFooter = true;
        BandImage all;
        // All footer bands go into one image, each laid out at the height reached so far; PageFlow
        // moves that image into the footer area.
        for (const Band *band : bandsOf(m_report.bands, BandKind::PageFooter)) {
            BandImage image = layoutPageBand(*band, all.height, false);
            all.height += band->height;
            std::move(image.items.begin(), image.items.end(), std::back_inserter(all.items));
        }
        m_inPageFooter = false;
        return all;
    };
    hooks.pageFinished = [this] {
        // Page-reset calculations of every open stream restart once each page is finished.
        for (Stream *stream : m_streams)
            stream->calcs.resetPage();
    };
    // The hooks reach the flow through m_flow, which is set only after this constructor returns;
    // the PageFlow constructor calls no hook.
    m_flow = std::make_unique<PageFlow>(m_report.page, footerHeight, m_resources, m_sink, m_pageCount, hooks);
    runMain();
    // The number of the last page started, which is how many pages were made.
    return m_flow->pageNumber();
}

void GenerationRun::runMain()
{
    Stream main;
    main.x = m_report.page.marginLeft;
    if (!m_report.mainView.isEmpty()) {
        main.view = m_report.view(m_report.mainView);
        // A main view the template names but does not have is an error before any row is read.
        if (!main.view)
            throw DataError(QStringLiteral("The report reads the view \"%1\", which it does not have.")
                                .arg(m_report.mainView));
        main.source = m_data.open(*main.view, {});
        main.setColumns(main.source->fieldNames());
    }
    for (const GroupBands &group : m_groups)
        m_breakColumns.push_back(main.columns.value(group.group->breakField.toLower(), -1));
    m_streams.push_back(&main);
    registerCalcs(main, m_report.bands);
    // Without a main view the bands print once, as over a single row of no fields.
    if (main.source && !main.read()) {
        runNoData();
        return;
    }
    // The first row moves from `next` into `row`; from here `next` always holds the row read ahead
    // that breakLevel compares against.
    main.advance();
    m_flow->start();
    printHeaders(0);
    const std::vector<const Band *> details = bandsOf(m_report.bands, BandKind::Detail);
    for (;;) {
        // Per row: calculations take it, detail bands print, its page is noted and the values
        // commit. After reading the next row, footers print before advance so they still see the
        // old row; group calculations reset and headers print after it, seeing the new one.
        main.calcs.addRow([&](const Component &calc) { return main.calcInput(calc); });
        printBands(details);
        m_rowsPage = m_flow->pageNumber();
        main.calcs.commit();
        if (!main.read())
            break;
        const int level = breakLevel(main);
        if (level >= 0)
            printFooters(level);
        main.advance();
        if (level >= 0) {
            main.calcs.resetGroups(level);
            printHeaders(level);
        }
    }
    // Every group's footers close after the last row, innermost first.
    printFooters(0);
    {
        // Past the last row: a sub-report of the summary that follows the main view has no row to follow.
        const RowlessScope summary(*this);
        printBands(bandsOf(m_report.bands, BandKind::Summary));
    }
    m_flow->finish();
    // The main stream leaves m_streams before `main` goes out of scope.
    m_streams.pop_back();
}

void GenerationRun::runNoData()
{
    Page page;
    page.size = m_flow->pageSize();
    DisplayItem item;
    item.font = quint16(m_resources.fontIndex(FontSpec{}));
    item.flags = AlignCenter | WordWrap;
    item.rect = QRectF(m_report.page.marginLeft, m_report.page.marginTop,
                       page.size.width() - m_report.page.marginLeft - m_report.page.marginRight, 10);
    item.text = m_report.noDataText;
    page.items.push_back(item);
    if (m_sink) {
        m_sink->begin(m_report.page.documentName, 1);
        m_sink->addPage(page, m_resources);
    }
    // The no-data page is built and sent by hand; the flow is then replaced by one with no sink
    // and no hooks and started once, so run reports one page.
    m_flow = std::make_unique<PageFlow>(m_report.page, 0, m_resources, nullptr, 1, PageFlow::Hooks{});
    m_flow->start();
    m_streams.clear();
}

int GenerationRun::breakLevel(const Stream &main) const
{
    // Groups are checked outermost first, so the first changed break value gives the level and
    // every inner group breaks with it: with groups Region and City, a change of City only gives
    // 1.
    for (size_t i = 0; i < m_groups.size(); ++i) {
        const int column = m_breakColumns[i];
        if (column < 0)
            throw DataError(
                QStringLiteral("The group %1 breaks on the field \"%2\", which the view %3 does not have.")
                    .arg(m_groups[i].group->name, m_groups[i].group->breakField, m_report.mainView));
        if (!sameValue(main.row[size_t(column)], main.next[size_t(column)]))
            return int(i);
    }
    return -1;
}

void GenerationRun::printFooters(int fromLevel)
{
    // Footers print innermost first, down to fromLevel; a kept group ends its keep once its own
    // footer has printed.
    for (int level = int(m_groups.size()) - 1; level >= fromLevel; --level) {
        printBands(m_groups[size_t(level)].footers);
        // Group footers count as main rows for the newPage check in printHeaders.
        if (!m_groups[size_t(level)].footers.empty())
            m_rowsPage = m_flow->pageNumber();
        if (level == m_keepLevel) {
            m_flow->endKeep();
            m_keepLevel = -1;
        }
    }
}

void GenerationRun::printHeaders(int fromLevel)
{
    if (size_t(fromLevel) >= m_groups.size())
        return;
    // A group that starts a new page does so when the page holds rows of an earlier group (the title and
    // its sub-reports' rows do not count), and takes the headers of the groups around it along.
    const bool newPage = std::any_of(m_groups.begin() + fromLevel, m_groups.end(),
                                     [](const GroupBands &g) { return g.group->newPage; });
    // A newPage group breaks only if main rows already printed on this page; as the first thing on
    // a fresh page it does not.
    if (newPage && m_rowsPage == m_flow->pageNumber())
        m_flow->breakPage();
    // A header is not left alone at the foot of a page: it keeps the headers inside it and a first row, as
    // tall as that row prints (a region or memo on it may grow well past the band's height).
    const std::vector<const Band *> details = bandsOf(m_report.bands, BandKind::Detail);
    // The first detail band's printed height is what a header keeps with it, so the group's first
    // row lands on the same page.
    const double firstRow = details.empty() ? 0 : printedHeight(*details.front());
    for (size_t level = size_t(fromLevel); level < m_groups.size(); ++level) {
        // The room kept below a level's headers is that first row plus every inner group's header
        // heights; only the level's last header asks for it, the others pass 0.
        double below = firstRow;
        for (size_t inner = level + 1; inner < m_groups.size(); ++inner) {
            for (const Band *band : m_groups[inner].headers)
                below += band->height;
        }
        // Only the outermost kept group starting here opens a keep; inner ones are ignored while
        // it is open, until printFooters ends it.
        if (m_groups[level].group->keepTogether && m_keepLevel < 0) {
            m_flow->beginKeep();
            m_keepLevel = int(level);
        }
        const std::vector<const Band *> &headers = m_groups[level].headers;
        for (const Band *band : headers)
            printBand(*band, band == headers.back() ? below : 0);
    }
}

void GenerationRun::printBands(const std::vector<const Band *> &bands, double keepWithNext)
{
    for (const Band *band : bands)
        printBand(*band, keepWithNext);
}

} // namespace kodal::report
