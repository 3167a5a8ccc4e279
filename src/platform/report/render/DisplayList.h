#pragma once

#include "platform/report/model/ReportTemplate.h"

#include <QImage>
#include <QRectF>
#include <QRgb>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

// Generated pages as compact lists of what to draw, in millimetres from the page's top-left corner. Every
// device (screen, printer, PDF, pictures, files) works from these lists alone.
namespace kodal::report {

enum class ItemKind : quint8 {
    Text,      // `text` in `rect` with font, colour, alignment and wrapping
    RichText,  // `text` is HTML, laid out in `rect`'s width
    Line,      // from rect.topLeft() to rect.bottomRight()
    Rectangle, // pen and optional fill
    RoundedRectangle,
    Ellipse,
    Picture, // resources.pictures[picture] scaled into rect
    BarCode, // `text` is the data, `symbology` the bar code type name; drawn by the render layer
};

enum ItemFlag : quint16 {
    AlignLeft = 0x0,
    AlignCenter = 0x1,
    AlignRight = 0x2,
    AlignMask = 0x3,
    WordWrap = 0x4,
    NoFill = 0x8,       // shapes: no brush
    KeepAspect = 0x10,  // pictures
    ShowBarText = 0x20, // bar codes: print the data under the bars
};

struct DisplayItem
{
    ItemKind kind = ItemKind::Text;
    quint16 flags = 0;
    quint16 font = 0;        // index into PageResources::fonts
    QRectF rect;             // mm
    QRgb color = 0xff000000; // text or pen colour
    QRgb fill = 0;           // brush or background; alpha 0 = none
    float penWidth = 0.25f;  // mm
    qint32 picture = -1;     // index into PageResources::pictures
    QString text;
    QString symbology;
};

struct Page
{
    int number = 1; // 1-based
    QSizeF size;    // mm, as oriented
    std::vector<DisplayItem> items;
};

// What pages share: fonts and pictures, appended as generation finds them and never removed, so an index
// stays valid for every page of the run.
struct PageResources
{
    std::vector<FontSpec> fonts;
    std::vector<QImage> pictures;
    int fontIndex(const FontSpec &font); // finds or appends
};

// Receives the pages of a run one at a time, so a device can write a page and let it go: memory stays bounded
// by a page, not by the rows of the report.
class PageSink
{
public:
    virtual ~PageSink() = default;
    // Called once before the first page. `documentName` is the page set-up's; `pageCount` is the final count,
    // or 0 when the run does not know it yet (only reports that print the count are counted first).
    virtual void begin(const QString &documentName, int pageCount) = 0;
    virtual void addPage(const Page &page, const PageResources &resources) = 0;
    virtual void end() = 0;
};

// A whole document kept in memory, for the preview and the tests.
struct Document
{
    QString name;
    std::vector<Page> pages;
    PageResources resources;
};

class DocumentSink : public PageSink
{
public:
    void begin(const QString &documentName, int pageCount) override;
    void addPage(const Page &page, const PageResources &resources) override;
    void end() override {}
    Document takeDocument() { return std::move(m_document); }
    const Document &document() const { return m_document; }

private:
    Document m_document;
};

} // namespace kodal::report
