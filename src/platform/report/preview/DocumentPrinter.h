#pragma once

#include "platform/report/render/DisplayList.h"

class QPrinter;
class QWidget;

namespace kodal::report {

class RunControl;

// Shows the print dialog on `printer` (printing to a file offered when `allowPrintToFile`, with the export
// file types). `pageCount` 0: the report is not made yet, so the range has no known end and there is no
// current page to offer. False when the user cancelled.
bool askPrinter(QPrinter &printer, QWidget *parent, bool allowPrintToFile, int pageCount);

// Prints the range the printer was given in the print dialog: all pages, from-to, or `currentPage`. When
// the dialog printed to a file, the device of the file's type writes the range (PDF for a name of no
// device's type); `error` then receives its message on failure. Each page printed is reported to
// `control` (when given): a cancelled run throws RunCancelled and leaves no file under the name.
bool printChosenRange(const Document &document, QPrinter &printer, int currentPage, QString *error = nullptr,
                      RunControl *control = nullptr);

// Shows the print dialog and prints what the user chose, with the progress window over `parent`; false when
// cancelled or when the printer failed (the user is told).
bool askAndPrint(const Document &document, QWidget *parent, bool allowPrintToFile, int currentPage = 1);

} // namespace kodal::report
