/*
 * Prints a grid's contents on a QPrinter as a paged table. layOut works out once, in printer
 * pixels, the fonts, the title, row and footer heights, and the column widths from the printer's
 * resolution and page. print then walks the rows until hasRow reports none. At the start of each
 * page it calls drawPageFrame for the title, headings and page number, and it calls drawCell for
 * each value. It moves to a new page when the next row would reach the footer. All geometry comes
 * from the one PageLayout, so headings and rows line up column by column.
 */
#include "platform/widgets/GridPrinter.h"

#include "platform/widgets/GridContents.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace kodal::widgets {

namespace {

// The grid's widths are screen pixels at this resolution.
constexpr double kScreenDpi = 96.0;

// Where everything goes on a page, in the printer's pixels.
struct PageLayout
{
    QRect page;
    QFont titleFont;
    QFont headingFont;
    QFont cellFont;
    int titleHeight = 0;
    int rowHeight = 0;
    int padding = 0;
    int footerHeight = 0;
    QList<int> widths;

    // Rows start below the title band and the heading row, and they stop at rowsBottom, above the
    // page number.
    int firstRowTop() const { return page.top() + titleHeight + rowHeight; }
    int rowsBottom() const { return page.bottom() - footerHeight; }
};

PageLayout layOut(const GridContents &contents, QPrinter &printer)
{
    PageLayout l;
    // The rect starts at (0,0) because a painter on a QPrinter paints relative to the printable
    // area, whose size paintRectPixels gives.
    l.page = QRect(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    QFont base = QGuiApplication::font();
    base.setPointSizeF(9);
    // Tying the font to the printer makes its 9 points resolve at the printer's resolution, not
    // the screen's.
    l.cellFont = QFont(base, &printer);
    l.headingFont = l.cellFont;
    l.headingFont.setBold(true);
    l.titleFont = l.headingFont;
    l.titleFont.setPointSizeF(l.cellFont.pointSizeF() * 1.4);
    const QFontMetrics cell(l.cellFont, &printer);
    // The padding is a quarter of the text height, at least 1 pixel. For a text height of 100,
    // padding is 25, rowHeight is 125 and footerHeight is 200.
    l.padding = std::max(1, cell.height() / 4);
    l.rowHeight = cell.height() + l.padding;
    l.titleHeight = QFontMetrics(l.titleFont, &printer).height() * 2;
    l.footerHeight = cell.height() * 2;
    // Screen widths at the printer's resolution, narrowed together to the page when wider.
    const double scale = printer.resolution() / kScreenDpi;
    double total = 0;
    for (const GridContents::Column &c : contents.columns())
        total += c.width * scale;
    // At 600 dpi the scale is 6.25, so screen widths of 160 and 70 become 1000 and 437.5. On a
    // page 1000 pixels wide, fit is about 0.696, which gives widths of 695 and 304. The max keeps
    // any column at least 1 pixel wide.
    const double fit = total > l.page.width() ? l.page.width() / total : 1.0;
    for (const GridContents::Column &c : contents.columns())
        l.widths.append(std::max(1, int(c.width * scale * fit)));
    return l;
}

void drawCell(QPainter &painter, const PageLayout &l, QRect cell, const QString &text,
              Qt::Alignment alignment)
{
    const QRect inner = cell.adjusted(l.padding, 0, -l.padding, 0);
    // One line per cell: a value with line breaks shows its first line.
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
    // Keeps the text before the first CR or LF; empty text stays empty.
    const QString line = text.section(lineBreak, 0, 0);
    const QString shown = painter.fontMetrics().elidedText(line, Qt::ElideRight, inner.width());
    // Only the horizontal part of the column's alignment is used; text is always centred
    // vertically in the row.
    painter.drawText(inner, int(alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, shown);
}

// The title and the headings at the top of a page, the page number at its foot.
void drawPageFrame(QPainter &painter, const PageLayout &l, const GridContents &contents, const QString &title,
                   int pageNumber)
{
    painter.setFont(l.titleFont);
    painter.drawText(QRect(l.page.left(), l.page.top(), l.page.width(), l.titleHeight),
                     Qt::AlignLeft | Qt::AlignTop, title);
    painter.setFont(l.headingFont);
    int x = l.page.left();
    const int top = l.page.top() + l.titleHeight;
    for (qsizetype c = 0; c < l.widths.size(); ++c) {
        const QRect cell(x, top, l.widths.at(c), l.rowHeight);
        // Headings are filled and boxed, while data rows get only a line beneath them.
        painter.fillRect(cell, QColor(0xE8, 0xE8, 0xE8));
        painter.drawRect(cell);
        drawCell(painter, l, cell, contents.columns().at(c).heading, Qt::AlignHCenter);
        x += l.widths.at(c);
    }
    painter.setFont(l.cellFont);
    // The page number sits in the footer band below rowsBottom.
    painter.drawText(QRect(l.page.left(), l.rowsBottom(), l.page.width(), l.footerHeight),
                     Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Page %1").arg(pageNumber));
}

} // namespace

GridPrinter::GridPrinter(const GridContents &contents, QString title)
    : m_contents(contents), m_title(std::move(title))
{
}

bool GridPrinter::print(QPrinter &printer) const
{
    QPainter painter;
    // A printer that cannot start returns false before any layout or painting.
    if (!painter.begin(&printer))
        return false;
    const PageLayout l = layOut(m_contents, printer);
    const QPen line(QColor(0xA0, 0xA0, 0xA0), 0);
    int pageNumber = 1;
    drawPageFrame(painter, l, m_contents, m_title, pageNumber);
    int y = l.firstRowTop();
    for (int row = 0; m_contents.hasRow(row); ++row) {
        // A page takes at least one row, however small the paper.
        if (y + l.rowHeight > l.rowsBottom() && y > l.firstRowTop()) {
            printer.newPage();
            drawPageFrame(painter, l, m_contents, m_title, ++pageNumber);
            y = l.firstRowTop();
        }
        int x = l.page.left();
        for (qsizetype c = 0; c < l.widths.size(); ++c) {
            const QRect cell(x, y, l.widths.at(c), l.rowHeight);
            drawCell(painter, l, cell, m_contents.displayText(row, int(c)),
                     m_contents.columns().at(c).alignment);
            x += l.widths.at(c);
        }
        painter.save();
        painter.setPen(line);
        // The line stops at x, the right edge of the last column, so it spans only the table.
        painter.drawLine(l.page.left(), y + l.rowHeight, x, y + l.rowHeight);
        painter.restore();
        y += l.rowHeight;
    }
    // The result of end() is the result, so a job that fails to finish reports false.
    return painter.end();
}

} // namespace kodal::widgets
