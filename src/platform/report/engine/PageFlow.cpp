#include "platform/report/engine/PageFlow.h"

#include <algorithm>
#include <limits>

namespace kodal::report {

namespace {

constexpr double epsilon = 1e-6;
// Below this the room of a fresh page is taken as none: what is left is printed clipped, not carried on.
constexpr double minimumRoom = 1.0;

} // namespace

PageFlow::PageFlow(const PageSetup &page, double footerHeight, PageResources &resources, PageSink *sink,
                   int pageCount, Hooks hooks)
    : m_setup(page), m_resources(resources), m_sink(sink), m_pageCount(pageCount), m_hooks(std::move(hooks))
{
    m_size = page.paperSize;
    if (page.orientation == PageOrientation::Landscape)
        m_size.transpose();
    m_top = page.marginTop;
    m_footerTop = m_size.height() - page.marginBottom - footerHeight;
    m_bottom = m_footerTop;
}

void PageFlow::start()
{
    ++m_pageNumber;
    // The list keeps its room from the page before: pages hold about as many items each.
    m_page.items.clear();
    m_page.number = m_pageNumber;
    m_page.size = m_size;
    m_y = m_top;
    m_bodyOnPage = false;
    if (m_hooks.pageStarted)
        m_hooks.pageStarted();
}

void PageFlow::finish()
{
    if (m_hooks.pageFooter) {
        BandImage footer = m_hooks.pageFooter();
        for (DisplayItem &item : footer.items) {
            item.rect.translate(0, m_footerTop);
            m_page.items.push_back(std::move(item));
        }
    }
    if (m_sink) {
        if (!m_begun)
            m_sink->begin(m_setup.documentName, m_pageCount);
        m_begun = true;
        m_sink->addPage(m_page, m_resources);
    }
    m_page.items.clear();
    if (m_hooks.pageFinished)
        m_hooks.pageFinished();
}

void PageFlow::breakPage()
{
    if (!m_keep) {
        finish();
        start();
        return;
    }
    // What was printed since the kept run began goes to the new page with it.
    m_keep = false;
    const auto first = m_page.items.begin() + qsizetype(m_keepIndex);
    std::vector<DisplayItem> kept(std::make_move_iterator(first),
                                  std::make_move_iterator(m_page.items.end()));
    m_page.items.erase(first, m_page.items.end());
    const double keptHeight = m_y - m_keepY;
    m_y = m_keepY;
    finish();
    start();
    for (DisplayItem &item : kept) {
        item.rect.translate(0, m_y - m_keepY);
        m_page.items.push_back(std::move(item));
    }
    m_y += keptHeight;
    m_bodyOnPage = m_bodyOnPage || !kept.empty();
}

void PageFlow::beginKeep()
{
    m_keep = m_bodyOnPage;
    m_keepIndex = m_page.items.size();
    m_keepY = m_y;
}

void PageFlow::endKeep()
{
    m_keep = false;
}

void PageFlow::place(const std::function<BandImage()> &layout, double keepWithNext, bool newPageBefore)
{
    if (newPageBefore && m_bodyOnPage)
        breakPage();
    BandImage image = layout();
    // Twice at most: a kept run moved along may still leave too little room.
    for (int attempt = 0; attempt < 2 && m_bodyOnPage && image.height + keepWithNext > room() + epsilon;
         ++attempt) {
        breakPage();
        image = layout();
    }
    put(std::move(image));
    m_bodyOnPage = true;
}

void PageFlow::placeTop(BandImage image)
{
    const double height = std::min(image.height, std::max(0.0, room()));
    append(image, height);
    m_y += height;
}

void PageFlow::skip(double height)
{
    m_y = std::min(m_bottom, m_y + height);
}

void PageFlow::append(BandImage &image, double clipAt)
{
    for (DisplayItem &item : image.items) {
        if (item.rect.top() >= clipAt)
            continue;
        if (item.rect.bottom() > clipAt)
            item.rect.setBottom(clipAt);
        item.rect.translate(0, m_y);
        m_page.items.push_back(std::move(item));
    }
    image.items.clear();
}

void PageFlow::put(BandImage image)
{
    for (;;) {
        const double space = room();
        if (image.height <= space + epsilon || (!m_bodyOnPage && space < minimumRoom)) {
            const bool fits = image.height <= space + epsilon;
            append(image, fits ? std::numeric_limits<double>::max() : std::max(0.0, space));
            m_y += fits ? image.height : std::max(0.0, space);
            return;
        }
        // Cut above the first item the page bottom would slice through, unless it is taller than any page.
        double cut = space;
        for (const DisplayItem &item : image.items) {
            if (item.rect.top() < cut - epsilon && item.rect.bottom() > cut + epsilon &&
                item.rect.height() <= bodyHeight())
                cut = std::min(cut, item.rect.top());
        }
        if (cut <= epsilon)
            cut = space;
        m_keep = false; // a band split over pages cannot be kept on one
        BandImage rest;
        rest.height = image.height - cut;
        BandImage here;
        here.height = cut;
        for (DisplayItem &item : image.items) {
            if (item.rect.top() >= cut - epsilon) {
                item.rect.translate(0, -cut);
                rest.items.push_back(std::move(item));
            } else {
                here.items.push_back(std::move(item));
            }
        }
        append(here, cut);
        m_y += cut;
        if (rest.items.empty()) {
            skip(rest.height);
            return;
        }
        m_bodyOnPage = true;
        breakPage();
        image = std::move(rest);
    }
}

} // namespace kodal::report
