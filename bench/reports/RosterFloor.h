#pragma once

#include "BenchFigures.h"

#include "platform/report/data/DatabaseDataProvider.h"

#include <QString>

namespace kodal::bench {

// The floor the report engine is measured against: the roster's rows read with the SQLite C API through the
// same statement the engine runs, and the same texts (headings, a line per employee, the department bars and
// counts, the page footers) laid out in the same pages by a minimal loop; with `pdf`, drawn with QPainter
// into a QPdfWriter.
class RosterFloor
{
public:
    RosterFloor(const QString &databaseFile, report::BuiltQuery query);
    TaskResult run(bool pdf, const QString &pdfPath) const;

private:
    QString m_file;
    report::BuiltQuery m_query;
};

} // namespace kodal::bench
