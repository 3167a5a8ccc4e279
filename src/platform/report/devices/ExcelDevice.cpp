#include "platform/report/devices/ExcelDevice.h"

#include "platform/report/devices/DeviceError.h"
#include "platform/report/devices/DeviceFiles.h"
#include "platform/report/devices/ExcelCell.h"
#include "platform/report/devices/ExportDevices.h"
#include "platform/system/PrivateSaveFile.h"

#include <QFile>
#include <QHash>
#include <QTextDocumentFragment>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace kodal::report {

namespace {

constexpr int maxColumns = 16384;
constexpr lxw_row_t maxRows = 1048576;
constexpr qsizetype maxCellText = 32767;

// Column widths are in widths of a digit of the cell font: 7 pixels at 96 dpi for Arial 10, plus 5 pixels
// of padding.
double columnWidth(double millimetres)
{
    const double pixels = millimetres / 25.4 * 96;
    return std::clamp((pixels - 5) / 7, 1.0, 255.0);
}

QString plainText(const DisplayItem &item)
{
    if (item.kind == ItemKind::RichText)
        return QTextDocumentFragment::fromHtml(item.text).toPlainText();
    return item.text;
}

// The formats of the sheet: one per number format and style, all in Arial 10.
class Formats
{
public:
    explicit Formats(lxw_workbook *workbook) : m_workbook(workbook) {}

    lxw_format *get(const QString &numberFormat, bool bold, bool italic)
    {
        const QString key = numberFormat + QLatin1Char('|') + QString::number(int(bold) * 2 + int(italic));
        if (lxw_format *format = m_formats.value(key))
            return format;
        lxw_format *format = workbook_add_format(m_workbook);
        format_set_font_name(format, "Arial");
        format_set_font_size(format, 10);
        if (bold)
            format_set_bold(format);
        if (italic)
            format_set_italic(format);
        if (!numberFormat.isEmpty())
            format_set_num_format(format, numberFormat.toUtf8().constData());
        m_formats.insert(key, format);
        return format;
    }

private:
    lxw_workbook *m_workbook;
    QHash<QString, lxw_format *> m_formats;
};

// Writes one printed line as a row; each piece goes into the column whose start is the nearest at or left
// of it. The last column is as wide as its widest text.
void writeLine(lxw_worksheet *sheet, Formats &formats, lxw_row_t row,
               const std::vector<ExcelDevice::Piece> &line, const std::vector<double> &starts,
               std::vector<double> &widths)
{
    std::vector<QString> cells(starts.size());
    std::vector<const ExcelDevice::Piece *> styles(starts.size(), nullptr);
    for (const ExcelDevice::Piece &piece : line) {
        const auto found = std::upper_bound(starts.begin(), starts.end(), double(piece.left));
        const size_t column = found == starts.begin() ? 0 : size_t(found - starts.begin()) - 1;
        // Two texts starting in one column share its cell rather than one being lost.
        cells[column] += (cells[column].isEmpty() ? QString() : QStringLiteral(" ")) + piece.text;
        if (!styles[column])
            styles[column] = &piece;
        if (column + 1 == starts.size())
            widths[column] = std::max(widths[column], double(piece.right) - starts[column]);
    }
    for (size_t column = 0; column < cells.size(); ++column) {
        if (cells[column].isEmpty())
            continue;
        const ExcelDevice::Piece &style = *styles[column];
        const auto col = lxw_col_t(column);
        if (const std::optional<ExcelCell> value = excelValue(cells[column])) {
            worksheet_write_number(sheet, row, col, value->value,
                                   formats.get(value->numberFormat, style.bold, style.italic));
        } else {
            worksheet_write_string(sheet, row, col, cells[column].left(maxCellText).toUtf8().constData(),
                                   formats.get({}, style.bold, style.italic));
        }
    }
}

} // namespace

ExcelDevice::ExcelDevice(const QString &path) : m_path(path) {}

ExcelDevice::~ExcelDevice() = default;

void ExcelDevice::fail(const QString &reason) const
{
    throw DeviceError::cannotWrite(m_path, reason);
}

// A folder that is missing or does not take the file fails here, before any page is generated. Nothing is
// left in it meanwhile: a temporary file that stood there for the whole run would outlive a killed one.
void ExcelDevice::begin(const QString &documentName, int)
{
    checkTargetFolder(m_path);
    system::PrivateSaveFile probe(m_path);
    if (!probe.open(QIODevice::WriteOnly))
        fail(probe.errorString());
    probe.cancelWriting();
    m_begun = true;
    m_title = documentName;
    m_lines.clear();
}

void ExcelDevice::addPage(const Page &page, const PageResources &resources)
{
    if (!m_begun)
        return;
    std::vector<const DisplayItem *> texts;
    for (const DisplayItem &item : page.items) {
        if (item.kind == ItemKind::Text || item.kind == ItemKind::RichText)
            texts.push_back(&item);
    }
    std::stable_sort(texts.begin(), texts.end(), [](const DisplayItem *a, const DisplayItem *b) {
        return a->rect.top() < b->rect.top();
    });
    Line line;
    double lineTop = 0;
    const auto flush = [this, &line] {
        std::stable_sort(line.begin(), line.end(),
                         [](const Piece &a, const Piece &b) { return a.left < b.left; });
        if (!line.empty())
            m_lines.push_back(std::move(line));
        line = {};
    };
    for (const DisplayItem *item : texts) {
        const QString text = plainText(*item).trimmed();
        if (text.isEmpty()) // blank texts make no line of their own
            continue;
        if (!line.empty() && item->rect.top() - lineTop > lineTolerance)
            flush();
        if (line.empty())
            lineTop = item->rect.top();
        const FontSpec font = item->font < resources.fonts.size() ? resources.fonts[item->font] : FontSpec{};
        line.push_back({float(item->rect.left()), float(item->rect.right()), font.bold, font.italic, text});
    }
    flush();
}

// Column starts: the left edges of all texts, those within the tolerance of a column's first edge joined.
std::vector<double> ExcelDevice::columnStarts() const
{
    std::vector<double> lefts;
    for (const Line &line : m_lines) {
        for (const Piece &piece : line)
            lefts.push_back(piece.left);
    }
    std::sort(lefts.begin(), lefts.end());
    std::vector<double> starts;
    for (double left : lefts) {
        if (starts.empty() || left - starts.back() > columnTolerance)
            starts.push_back(left);
    }
    if (starts.size() > size_t(maxColumns))
        starts.resize(size_t(maxColumns));
    return starts;
}

// The library writes the workbook by name into the save file's temporary file, which the save file holds
// locked and puts in place once complete; a failed end() takes it away at once.
void ExcelDevice::end()
{
    if (!std::exchange(m_begun, false))
        return;
    system::PrivateSaveFile file(m_path);
    try {
        if (!file.open(QIODevice::WriteOnly))
            fail(file.errorString());
        writeWorkbook(file.fileName(), columnStarts());
        m_lines.clear();
        if (!file.commit())
            fail(file.errorString());
    } catch (...) {
        m_lines.clear();
        throw;
    }
}

void ExcelDevice::writeWorkbook(const QString &fileName, const std::vector<double> &starts)
{
    const QByteArray encodedName = QFile::encodeName(fileName);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go out in order; only the current row stays in memory
    lxw_workbook *workbook = workbook_new_opt(encodedName.constData(), &options);
    if (!workbook)
        fail(QStringLiteral("out of memory."));
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    if (!sheet) { // its temporary file could not be made
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        workbook_close(workbook); // frees it; what it writes goes with the temporary file
        fail(reason);
    }
    Formats formats(workbook);
    const QByteArray title = m_title.toUtf8();
    lxw_doc_properties properties{};
    properties.title = const_cast<char *>(title.constData());
    workbook_set_properties(workbook, &properties);

    std::vector<double> widths(starts.size(), 0);
    for (size_t column = 0; column + 1 < starts.size(); ++column)
        widths[column] = starts[column + 1] - starts[column];
    lxw_row_t row = 0;
    for (const Line &line : m_lines) {
        if (row >= maxRows)
            break;
        writeLine(sheet, formats, row++, line, starts, widths);
    }
    for (size_t column = 0; column < widths.size(); ++column)
        worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), columnWidth(widths[column]),
                             nullptr);

    errno = 0;
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        QString reason = QString::fromUtf8(lxw_strerror(result));
        // For the file errors the system's reason (full disk, no permission) says more.
        if (result >= LXW_ERROR_CREATING_XLSX_FILE && result <= LXW_ERROR_ZIP_CLOSE && errno != 0)
            reason += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        fail(reason);
    }
}

// The device of the export list.
std::unique_ptr<PageSink> createExcelDevice(const QString &path)
{
    return std::make_unique<ExcelDevice>(path);
}

} // namespace kodal::report
