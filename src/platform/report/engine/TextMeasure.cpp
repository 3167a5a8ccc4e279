/*
 * Lays text out with Qt at 50 dots per millimetre and divides the results back into millimetres.
 * Each distinct FontSpec is built into a QFont once and kept in m_fonts, so every later measure
 * with the same spec reuses it.
 */
#include "platform/report/engine/TextMeasure.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextDocument>
#include <QTextLayout>

namespace kodal::report {

namespace {

// Measuring at a large size keeps rounding of the pixel size and hinting out of the millimetres.
constexpr double dotsPerMm = 50.0;

// Two specs with the same key share one cached QFont, so every field that qfont reads is part of
// the key.
QString fontKey(const FontSpec &f)
{
    return QStringLiteral("%1|%2|%3%4%5%6")
        .arg(f.family)
        .arg(f.pointSize)
        .arg(int(f.bold))
        .arg(int(f.italic))
        .arg(int(f.underline))
        .arg(int(f.strikeOut));
}

} // namespace

const QFont &TextMeasure::qfont(const FontSpec &wanted)
{
    const QString key = fontKey(wanted);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        QFont font(wanted.family);
        // Points become millimetres, then dots: 10 pt is 10 × 25.4 / 72 ≈ 3.528 mm, times 50 ≈
        // 176.4, rounded to 176 px. qMax keeps a zero or tiny size at 1 px.
        font.setPixelSize(qMax(1, qRound(wanted.pointSize * 25.4 / 72.0 * dotsPerMm)));
        font.setBold(wanted.bold);
        font.setItalic(wanted.italic);
        font.setUnderline(wanted.underline);
        font.setStrikeOut(wanted.strikeOut);
        it = m_fonts.insert(key, font);
    }
    return *it;
}

double TextMeasure::lineHeight(const FontSpec &font)
{
    return QFontMetricsF(qfont(font)).lineSpacing() / dotsPerMm;
}

std::vector<TextLine> TextMeasure::wrap(const FontSpec &wanted, const QString &text, double widthMm)
{
    const QFont &font = qfont(wanted);
    std::vector<TextLine> lines;
    QString normal = text;
    // CRLF is replaced first so it counts as one break, not two; a lone CR left after that is a
    // break of its own.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(u'\r', u'\n');
    const QStringList paragraphs = normal.split(u'\n');
    // At least one dot, so a zero or negative width still gives lines, one piece each, instead of
    // none.
    const double width = qMax(1.0, widthMm * dotsPerMm);
    for (const QString &paragraph : paragraphs) {
        // Each empty paragraph is one empty line of width 0: "a\n\nb" gives three lines, and an
        // empty text gives one empty line.
        if (paragraph.isEmpty()) {
            lines.push_back({});
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            const QString part = paragraph.mid(line.textStart(), line.textLength());
            QString shown = part;
            // Spaces left at the end of a line where it broke are dropped from the text that
            // prints.
            while (!shown.isEmpty() && shown.back().isSpace())
                shown.chop(1);
            lines.push_back({shown, line.naturalTextWidth() / dotsPerMm});
        }
        layout.endLayout();
    }
    return lines;
}

double TextMeasure::richTextHeight(const FontSpec &wanted, const QString &html, double widthMm)
{
    QTextDocument document;
    // No margin, so the height is that of the text alone.
    document.setDocumentMargin(0);
    document.setDefaultFont(qfont(wanted));
    document.setHtml(html);
    document.setTextWidth(qMax(1.0, widthMm * dotsPerMm));
    return document.documentLayout()->documentSize().height() / dotsPerMm;
}

} // namespace kodal::report
