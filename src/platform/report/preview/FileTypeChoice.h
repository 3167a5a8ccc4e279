#pragma once

class QFileDialog;
class QPrintDialog;

// The file types a report can be written to, offered where a file name is typed, and kept in step with it: the
// name's extension chooses the type, so the list shows what will really be written.
namespace kodal::report {

// Fills a save dialog's type list with every export device; typing a name with a device's extension selects
// that device in the list (choosing from the list already gives the name its extension).
void offerExportTypes(QFileDialog &dialog);

// Adds a "File type" list of every export device under the print dialog's output file name: choosing a type
// gives the name its extension, and typing a name selects the type it will be written as (PDF for any other).
// Does nothing where the dialog has no output file name box of its own.
void offerExportTypes(QPrintDialog &dialog);

} // namespace kodal::report
