#pragma once

// Reading a query's SQL text: its placeholders, its ORDER BY, and whether its rows can be paged by key.
// Not for use outside the data engine.

#include "platform/data/SchemaCatalog.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace kodal::data::detail {

// The names of the ":NAME" placeholders of a statement, outside quoted text, each once, in order.
QStringList placeholderNames(const QString &sql);
// Where the last top-level ORDER BY of a statement starts (-1 when it has none).
qsizetype orderByPosition(const QString &sql);
// The plain columns of an ORDER BY clause ("ORDER BY LastFirstName ASC, e.SSN"); expressions are left out.
QStringList orderColumns(const QString &orderBy);
// Statements that can be paged by key only with care: rows of several, grouped or limited ones.
const QRegularExpression &notPlainRows();
// "SELECT * FROM <one table> ...": such rows can carry their row id, the cheapest tiebreaker of an order
// (every index of the table ends with it).
bool selectsWholeRows(const QString &text);
// The columns of every installed catalog table the text names, each name once (the first table's wins):
// the field metadata of the columns a statement can return.
QList<ColumnDef> catalogColumns(const QString &text);

} // namespace kodal::data::detail
