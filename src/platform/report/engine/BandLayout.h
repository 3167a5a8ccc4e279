#pragma once

#include "platform/report/engine/TextMeasure.h"
#include "platform/report/model/ReportTemplate.h"
#include "platform/report/render/DisplayList.h"

#include <QByteArray>
#include <QHash>
#include <QPointF>

#include <vector>

// One band's components turned into display items: texts measured and wrapped, stretching memos and rich
// text growing the band and pushing down what lies below them, regions with their children, pictures
// decoded once. The values come from the engine through a ContentSource.
namespace kodal::report {

// A laid-out band: items with x on the page and y from the band's top.
struct BandImage
{
    std::vector<DisplayItem> items;
    double height = 0;
};

// What the components of a band show for the current row and page.
class ContentSource
{
public:
    virtual ~ContentSource() = default;
    // The text of a label, memo, data text, calculation, variable, system variable or bar code.
    virtual QString text(const Component &component) = 0;
    // A data image's picture bytes.
    virtual QByteArray pictureBytes(const Component &component) = 0;
    // A chart drawn as items into `rect` (page millimetres, y from the band's top).
    virtual void chart(const Component &component, const QRectF &rect, std::vector<DisplayItem> &out) = 0;
    // A sub-report laid out whole where it stands (in a region, a page header or footer): its bands over
    // its rows from `topLeft` down, each row's bands below the last. No more rows are read once `limit`
    // millimetres are filled.
    virtual BandImage subReport(const Component &component, QPointF topLeft, double limit) = 0;
};

class BandLayout
{
public:
    BandLayout(PageResources &resources, TextMeasure &measure) : m_resources(resources), m_measure(measure) {}

    // When off (a pass that only counts pages), pictures are not decoded.
    void setDecodePictures(bool on) { m_decodePictures = on; }

    // Lays out `components` with their geometry moved by `origin`. `height` is the band's designed height;
    // when `stretch` is on, stretching components grow the band. A sub-report among them (or in a region)
    // prints its rows in place and grows the band, unless the band's height is `fixed` (a page header or
    // footer): then it is cut at the band's foot.
    BandImage layout(const std::vector<const Component *> &components, double height, bool stretch,
                     QPointF origin, ContentSource &content, bool fixed = false);

    static bool stretches(const Component &component);
    // A text that breaks into lines (a memo, or word wrap on); any other text is one line in its box.
    static bool wraps(const Component &component);

private:
    // A component's items go straight into the band's list, the piece keeps where they are.
    struct Piece
    {
        std::vector<DisplayItem> *items = nullptr;
        size_t first = 0; // the component's items are [first, end) of *items
        size_t end = 0;
        double top = 0;    // designed, relative to the band
        double bottom = 0; // designed
        double growth = 0; // how far it grew past its designed height
    };
    Piece layoutComponent(const Component &c, bool stretch, QPointF origin, ContentSource &content,
                          std::vector<DisplayItem> &items);
    static double pushDown(const std::vector<Piece> &pieces);
    void layoutText(const Component &c, const QString &text, bool stretch, const QRectF &rect, Piece &piece);
    void layoutPicture(const Component &c, const QRectF &rect, ContentSource &content, Piece &piece);
    void layoutSubReport(const Component &c, const QRectF &rect, ContentSource &content, Piece &piece);
    int pictureIndex(const QByteArray &bytes);
    DisplayItem baseItem(const Component &c, ItemKind kind, const QRectF &rect);

    PageResources &m_resources;
    TextMeasure &m_measure;
    bool m_decodePictures = true;
    int m_depth = 0;     // 0 while a band is laid out, more inside its regions and sub-reports
    double m_cut = 0;    // where a band of fixed height cuts its sub-reports; infinite otherwise
    QHash<const Component *, DisplayItem> m_baseOf; // what an item takes from its component
    QHash<QByteArray, int> m_pictures; // by a digest of the bytes, so a picture repeated on rows is kept once
};

} // namespace kodal::report
