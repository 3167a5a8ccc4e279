#pragma once

#include "platform/data/FieldType.h"

#include <QString>
#include <QVariant>

class QIODevice;
class QWidget;

namespace kodal::widgets {

class GridContents;

// Writes what a grid shows (its shown columns, every row of its dataset) to a file for other programs:
// comma-separated text or an HTML table.
class GridExport
{
public:
    enum class Format { Csv, Html };

    // Comma-separated text: the headings, then a line per row, lines ended by CR LF, UTF-8 without a
    // byte-order mark. Values are written as the program's data export writes them, so that a file from
    // either reads the same: numbers with "." and without currency sign or grouping, dates M/d/yyyy,
    // logical values True or False, an empty value as nothing; a value holding a comma, a double quote, CR or
    // LF is enclosed in double quotes with inner double quotes doubled. Throws DatabaseError when reading
    // the rows fails.
    static void writeCsv(const GridContents &contents, QIODevice &out);
    // An HTML page titled `title` with one table: the headings, then a row per dataset row, each value as
    // the grid shows it. Throws DatabaseError when reading the rows fails.
    static void writeHtml(const GridContents &contents, const QString &title, QIODevice &out);

    // Writes the file at `path` in the format; the file is replaced only once everything is written. A
    // failure (the file cannot be written, the rows cannot be read) is told through the message routine
    // over `parent`, naming the file. Returns whether the file was written.
    static bool write(const GridContents &contents, const QString &title, const QString &path, Format format,
                      QWidget *parent = nullptr);

    // One value of a comma-separated line, by the rule above.
    static QString csvValue(const QVariant &value, data::FieldType type);
    static QString csvQuoted(const QString &text);
};

} // namespace kodal::widgets
