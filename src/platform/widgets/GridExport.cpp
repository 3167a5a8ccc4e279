/*
 * Writes a grid's contents to a file, either as CSV or as an HTML table. Both writers gather text
 * in a Writer, which sends it to the device as UTF-8 once it reaches 65,536 characters, and once
 * more when the Writer is destroyed. write() opens a save file, runs one writer, and commits only
 * when no dataset read failed. A failed open, read or commit shows an error message and returns
 * false.
 */
#include "platform/widgets/GridExport.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/Field.h"
#include "platform/system/PrivateSaveFile.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/GridContents.h"

#include <QDir>

#include <algorithm>

namespace kodal::widgets {

namespace {

const QLatin1String kLineEnd("\r\n");

// Rows are gathered and written in pieces: a write per value would cost more than the values.
class Writer
{
public:
    explicit Writer(QIODevice &out) : m_out(out) {}
    // The destructor puts out the closing text added after the last endPiece(), such as the HTML
    // footer. It also runs while a read error unwinds.
    ~Writer() { flush(); }
    Q_DISABLE_COPY_MOVE(Writer)
    QString &text() { return m_text; }
    void endPiece()
    {
        // The size is checked only between rows, so a piece can run one row past the limit: at
        // 65,000 characters, one more row is added before a flush.
        if (m_text.size() >= 64 * 1024)
            flush();
    }

private:
    void flush()
    {
        m_out.write(m_text.toUtf8());
        m_text.clear();
    }
    QIODevice &m_out;
    QString m_text;
};

QString htmlText(const QString &text)
{
    // Escaping comes before the line breaks turn into <br>, so the tags stay unescaped. CR LF is
    // replaced first, so it gives one <br> and leaves no lone CR.
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    html.replace(u'\n', QLatin1String("<br>"));
    return html;
}

QString htmlAlignment(Qt::Alignment alignment)
{
    // Right wins when both right and center bits are set. Left, or any other alignment, gives no
    // attribute at all.
    if (alignment & Qt::AlignRight)
        return QStringLiteral(" align=\"right\"");
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral(" align=\"center\"");
    return {};
}

data::FieldType typeOf(const GridContents::Column &column)
{
    // A column without a field is formatted as text; its value is an invalid QVariant in any case.
    return column.field ? column.field->dataType() : data::FieldType::Text;
}

} // namespace

QString GridExport::csvQuoted(const QString &text)
{
    // Only a comma, a double quote or a line break forces quoting. Inner quotes are doubled, so
    // a"b,c becomes "a""b,c".
    const bool quote = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u',' || c == u'"' || c == u'\r' || c == u'\n';
    });
    if (!quote)
        return text;
    QString quoted = text;
    quoted.replace(u'"', QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

QString GridExport::csvValue(const QVariant &value, data::FieldType type)
{
    return csvQuoted(data::Field::formatValue(type, value));
}

void GridExport::writeCsv(const GridContents &contents, QIODevice &out)
{
    Writer writer(out);
    QString &text = writer.text();
    const auto &columns = contents.columns();
    for (qsizetype c = 0; c < columns.size(); ++c) {
        if (c > 0)
            text += u',';
        text += csvQuoted(columns.at(c).heading);
    }
    text += kLineEnd;
    // hasRow() reads further rows as it needs them, so the loop also covers rows not yet fetched,
    // until the dataset has no row at the index.
    for (int row = 0; contents.hasRow(row); ++row) {
        const qsizetype lineStart = text.size();
        for (qsizetype c = 0; c < columns.size(); ++c) {
            if (c > 0)
                text += u',';
            text += csvValue(contents.value(row, int(c)), typeOf(columns.at(c)));
        }
        // A row whose only value is empty still counts as a row: an empty pair of quotes keeps its line.
        if (text.size() == lineStart)
            text += QLatin1String("\"\"");
        text += kLineEnd;
        writer.endPiece();
    }
}

void GridExport::writeHtml(const GridContents &contents, const QString &title, QIODevice &out)
{
    Writer writer(out);
    QString &text = writer.text();
    text += QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>") +
            htmlText(title) +
            QStringLiteral("</title>\r\n</head>\r\n<body>\r\n<table border=\"1\" "
                           "cellspacing=\"0\" cellpadding=\"2\">\r\n<thead>\r\n<tr>");
    const auto &columns = contents.columns();
    for (const GridContents::Column &column : columns)
        text += QStringLiteral("<th>") + htmlText(column.heading) + QStringLiteral("</th>");
    text += QStringLiteral("</tr>\r\n</thead>\r\n<tbody>\r\n");
    // Cells carry the display text, while the CSV carries the formatted stored value.
    for (int row = 0; contents.hasRow(row); ++row) {
        text += QStringLiteral("<tr>");
        for (qsizetype c = 0; c < columns.size(); ++c)
            text += QStringLiteral("<td") + htmlAlignment(columns.at(c).alignment) + u'>' +
                    htmlText(contents.displayText(row, int(c))) + QStringLiteral("</td>");
        text += QStringLiteral("</tr>\r\n");
        writer.endPiece();
    }
    // The footer is added after the last endPiece(); the Writer's destructor writes it out.
    text += QStringLiteral("</tbody>\r\n</table>\r\n</body>\r\n</html>\r\n");
}

bool GridExport::write(const GridContents &contents, const QString &title, const QString &path, Format format,
                       QWidget *parent)
{
    // Each failure names the path in native separators, adds the reason, and yields false.
    const auto fail = [&](const QString &why) {
        ui::Messages::show(
            QStringLiteral("The file %1 cannot be written.\r\n%2").arg(QDir::toNativeSeparators(path), why),
            ui::MessageType::Error, ui::MessageButton::Ok, parent);
        return false;
    };
    system::PrivateSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    try {
        if (format == Format::Csv)
            writeCsv(contents, file);
        else
            writeHtml(contents, title, file);
    } catch (const data::DatabaseError &e) {
        // A failed dataset read stops the export: the file is cancelled and commit() is never
        // reached.
        file.cancelWriting();
        return fail(e.message());
    }
    // A write that failed on the way (a full disk) shows here: the old file, if any, stays as it was.
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace kodal::widgets
