#pragma once

#include <QString>

#include <optional>

namespace kodal::report {

// A printed text read back as a value a spreadsheet can calculate with: amounts such as "$1,234.50",
// "(12.00)" or "7.5%" and dates such as "3/14/2024" become numbers with a display format that prints them
// as they were printed. Texts that only look numeric (a ZIP or number with a leading zero, a number too long
// to keep every digit, an SSN) stay text.
struct ExcelCell
{
    double value = 0;
    QString numberFormat; // empty = general
    bool isDate = false;
};

std::optional<ExcelCell> excelValue(const QString &text);

} // namespace kodal::report
