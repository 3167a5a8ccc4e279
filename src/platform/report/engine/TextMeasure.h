#pragma once

#include "platform/report/model/ReportTemplate.h"

#include <QFont>
#include <QHash>
#include <QString>

#include <vector>

// Text measured as it will print: fonts at their size in millimetres, lines broken where the printed text
// breaks. Needs a QGuiApplication (the font database), no widgets.
namespace kodal::report {

struct TextLine
{
    QString text;
    double width = 0; // mm
};

class TextMeasure
{
public:
    // Word-wraps `text` into lines no wider than `widthMm`; a line break in the text starts a new line, an
    // empty text is one empty line.
    std::vector<TextLine> wrap(const FontSpec &font, const QString &text, double widthMm);
    // The distance from one line's top to the next line's top.
    double lineHeight(const FontSpec &font);
    // The height of `html` laid out in `widthMm` with `font` as the default font.
    double richTextHeight(const FontSpec &font, const QString &html, double widthMm);

private:
    const QFont &qfont(const FontSpec &font);
    QHash<QString, QFont> m_fonts;
};

} // namespace kodal::report
