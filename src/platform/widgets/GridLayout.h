#pragma once

#include "platform/widgets/GridColumn.h"

#include <QList>
#include <QString>

#include <optional>

namespace kodal::widgets {

// A grid's column layout in a file of its own: which columns are shown, in which order and how wide, matched
// by field name. The file is an INI file with one section "Columns" and one key per column, numbered in
// display order from 1, whose value is the field name, the width in pixels and 1 (shown) or 0 (hidden):
//
//     [Columns]
//     1=LastFirstName,160,1
//     2=SSN,70,0
class GridLayout
{
public:
    // Widths beyond this are taken for damage, not for a column the user widened.
    static constexpr int MaxWidth = 4000;

    // Writes the columns in the order given. Returns false when the file cannot be written.
    static bool save(const QString &path, const QList<GridColumn> &columns);

    // The designed columns as the file lays them out. The columns the file names come first, in its order,
    // with its widths and visibility; a designed column it does not name keeps its designed place, width and
    // visibility. Unknown or repeated fields, lines not of the form above and values out of range are passed
    // over. Nothing (nullopt) when the file is missing or names no designed column.
    static std::optional<QList<GridColumn>> load(const QString &path, const QList<GridColumn> &designed);
};

} // namespace kodal::widgets
