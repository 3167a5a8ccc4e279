#pragma once

#include "platform/report/render/DisplayList.h"

#include <vector>

namespace kodal::report {

// Writes the report's text to one worksheet: one row per printed line, with no blank rows, and one column
// per horizontal position at which texts start. Numbers and dates become typed cells (ExcelCell.h); bold and
// italic come from the text's font, every cell in Arial 10. Lines, shapes and pictures are not written.
//
// The columns need the positions of the whole document, and pages stream in, so each page is reduced to its
// lines of (position, text, style) as it comes and the sheet is laid out and written at end(), in
// row order with the library's constant-memory mode. The file is written at end() only, as a save file
// (a temporary name in the target's folder, renamed when complete, readable by its owner only); a failed or
// killed run leaves no file under the name and no temporary file that a later run does not remove. Throws
// DeviceError naming the file and the reason.
class ExcelDevice : public PageSink
{
public:
    explicit ExcelDevice(const QString &path);
    ~ExcelDevice() override;

    void begin(const QString &documentName, int pageCount) override;
    void addPage(const Page &page, const PageResources &resources) override;
    void end() override;

    // Texts whose tops lie within this of the line's first text print on the same line (mm).
    static constexpr double lineTolerance = 1.5;
    // Texts starting within this of a column's first position go into that column (mm).
    static constexpr double columnTolerance = 2.0;

    // One text of a printed line, as kept until the sheet is written.
    struct Piece
    {
        float left = 0;
        float right = 0;
        bool bold = false;
        bool italic = false;
        QString text;
    };
    using Line = std::vector<Piece>;

private:
    [[noreturn]] void fail(const QString &reason) const;
    std::vector<double> columnStarts() const;
    void writeWorkbook(const QString &fileName, const std::vector<double> &starts);

    QString m_path;
    bool m_begun = false;
    QString m_title;
    std::vector<Line> m_lines;
};

} // namespace kodal::report
