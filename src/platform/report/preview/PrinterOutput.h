#pragma once

#include "platform/report/render/DisplayList.h"

#include <memory>

class QPrinter;

namespace kodal::report {

// The pages the print dialog chose: all, from-to, or the current page (1-based; `last` may pass the end).
struct PrintRange
{
    int first = 1;
    int last = 0x7fffffff;
    bool contains(int page) const { return page >= first && page <= last; }
};
PrintRange chosenRange(const QPrinter &printer, int currentPage);

// Where printed pages go, as each is made: the printer itself, or, when the print dialog printed to a file,
// the export device of the file's type (PDF for a name of no device's type), which writes under a temporary
// name and puts the file in place only when the last page is written. Pages outside `range` are dropped. The
// sink throws DeviceError when the printer or the file cannot be used ("The report could not be printed on
// ..."). A printer job that does not reach end() is aborted where the printer allows it.
std::unique_ptr<PageSink> printerOutput(QPrinter &printer, PrintRange range);

class RunControl;

// Hands a document's pages to a sink: begin, every page, end; each page finished is reported to `control`
// (when given), which may stop the writing there with RunCancelled.
void writeDocument(const Document &document, PageSink &sink, RunControl *control = nullptr);

} // namespace kodal::report
