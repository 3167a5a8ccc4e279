#pragma once

#include "platform/report/render/DisplayList.h"

class QPrinter;
class QWidget;

namespace kodal::report {

// Prints pages `first` to `last` (1-based, clamped to the document) of a document on a printer already set
// up, each page on paper of its own size where the printer allows it. False when the printer cannot be used.
bool printPages(const Document &document, QPrinter &printer, int first, int last);

// Prints the range the printer was given in the print dialog: all pages, from-to, or `currentPage`. When
// the dialog printed to a file whose type names an export device other than PDF ("roster.htm",
// "roster.xlsx"), that device writes the range instead; `error` then receives its message on failure.
bool printChosenRange(const Document &document, QPrinter &printer, int currentPage, QString *error = nullptr);

// Shows the print dialog (printing to a file offered when `allowPrintToFile`) and prints what the user
// chose; false when cancelled or when the printer failed (the user is told).
bool askAndPrint(const Document &document, QWidget *parent, bool allowPrintToFile, int currentPage = 1);

} // namespace kodal::report
