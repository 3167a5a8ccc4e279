#pragma once

#include <QString>

class QWidget;

namespace kodal::data {
class Table;
}

namespace kodal::employees {

// The words a page shows when the table refuses its row as a duplicate.
inline const QString kRowExists = QStringLiteral("\r\nThis record already exists and cannot be applied.");

// Posts the row a detail page edits. A refusal is told (a duplicate key in `duplicateText`, anything else in
// the database's own words) and the entry named `focus` of the page gets the focus, so the user can mend the
// row, which stays in edit with what was typed. False when the row was refused.
bool postPageRow(QWidget &page, data::Table &table, const QString &focus,
                 const QString &duplicateText = kRowExists);

// Gives the focus to the page's entry of that name when it can take it.
void focusEntry(QWidget &page, const QString &name);

} // namespace kodal::employees
