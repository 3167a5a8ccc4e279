#pragma once

#include <QString>

class QPrinter;

namespace kodal::widgets {

class GridContents;

// Prints what a grid shows as a table: on every page the title, the headings and as many rows as fit, and
// the page number at the foot; every row of the dataset, not only those in view. The columns keep the
// widths they have on screen, narrowed together when they are wider than the page; a value too long for its
// column is cut with an ellipsis.
class GridPrinter
{
public:
    GridPrinter(const GridContents &contents, QString title);

    // Paints every page on a printer the caller has set up (a print dialog's, a preview's, or a PDF file's).
    // False when the printer cannot be started (a file that cannot be written, a printer gone). Throws
    // DatabaseError when reading the rows fails.
    bool print(QPrinter &printer) const;

private:
    const GridContents &m_contents;
    QString m_title;
};

} // namespace kodal::widgets
