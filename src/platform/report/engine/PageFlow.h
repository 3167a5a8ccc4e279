#pragma once

#include "platform/report/engine/BandLayout.h"
#include "platform/report/render/DisplayList.h"

#include <functional>

// Pages filled from the top with laid-out bands: a band that does not fit the room left goes to a new page,
// laid out again there; a band taller than a whole page is split between items (a memo between its lines)
// or clipped, never passed on for ever. The page footer sits at the bottom margin. Each finished page goes
// to the sink at once, so no more than one page is held.
namespace kodal::report {

class PageFlow
{
public:
    struct Hooks
    {
        // Called on each new page before any body band: places the title (first page) and page header.
        std::function<void()> pageStarted;
        // The page footer of the page being finished; its top is put at the bottom margin less
        // `footerHeight`.
        std::function<BandImage()> pageFooter;
        // Called after a page went to the sink (its page totals are over).
        std::function<void()> pageFinished;
    };

    // `sink` may be null: the pass only counts pages. `pageCount` is given to the sink (0 = not known).
    PageFlow(const PageSetup &page, double footerHeight, PageResources &resources, PageSink *sink,
             int pageCount, Hooks hooks);

    void start();
    // Places a body band. `layout` is called again when the band moves to a new page (page numbers and page
    // totals change). `keepWithNext` is room the band needs below itself on the same page (a group header
    // keeps its first line). `newPageBefore` starts a new page unless the page holds no body band yet.
    void place(const std::function<BandImage()> &layout, double keepWithNext = 0, bool newPageBefore = false);
    // Places the title or page header where the page starts: no move, split when taller than the page.
    void placeTop(BandImage image);
    // Advances the page's position without printing (an empty part of a band).
    void skip(double height);
    void breakPage();
    void finish();
    // A kept run (a group that keeps together): when a page break falls inside it and it did not start at
    // the page's top, what it printed so far moves to the new page with it. A run longer than a page moves
    // once and flows on from there. Page totals already shown stay as they were.
    void beginKeep();
    void endKeep();

    int pageNumber() const { return m_pageNumber; }
    bool bodyOnPage() const { return m_bodyOnPage; }
    double bodyHeight() const { return m_bottom - m_top; }
    double room() const { return m_bottom - m_y; }
    QSizeF pageSize() const { return m_size; }

private:
    void put(BandImage image);
    void append(BandImage &image, double clipAt);

    PageSetup m_setup;
    PageResources &m_resources;
    QSizeF m_size;
    double m_top = 0;
    double m_bottom = 0;
    double m_footerTop = 0;
    PageSink *m_sink;
    int m_pageCount;
    Hooks m_hooks;
    Page m_page;
    int m_pageNumber = 0;
    double m_y = 0;
    bool m_bodyOnPage = false;
    bool m_begun = false;
    bool m_keep = false;
    size_t m_keepIndex = 0;
    double m_keepY = 0;
};

} // namespace kodal::report
