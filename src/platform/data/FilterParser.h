#pragma once

#include "platform/data/DatabaseError.h"
#include "platform/data/FieldType.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace kodal::data {

// A field a filter may name: the column as the SQL writes it and its logical type.
struct FilterField
{
    QString column;
    FieldType type = FieldType::Text;
};

// Looks up a field name as the filter text writes it (brackets removed). The caller decides how names match
// (for a table: case-insensitively, against the catalog); nothing means the name is not a column.
using FieldResolver = std::function<std::optional<FilterField>(const QString &name)>;

struct FilterOptions
{
    bool caseInsensitive = false;                // text comparisons ignore the case of letters
    QString paramPrefix = QStringLiteral("flt"); // placeholders are ":flt0", ":flt1", ...
    QString columnPrefix;                        // written as it is before each quoted column, e.g. "e."
};

// A filter as SQL. Two filters joined in one statement need different paramPrefix values.
struct FilterSql
{
    QString condition;                        // a parenthesized condition; empty when the text sets no filter
    QList<QPair<QString, QVariant>> bindings; // placeholder (with its colon) and value, for bindValue()
};

// A filter text that cannot be used. The message is written for the user; position is 1-based in the text
// (one past its end when the text stops too early).
class FilterError : public DatabaseError
{
public:
    FilterError(int position, const QString &message, const QString &fieldName = {});

    int position() const { return m_position; }

private:
    int m_position;
};

// The one grammar for filter texts: comparisons "Field op value" (=, <>, <, >, <=, >=) joined by and, or, not
// and parentheses; values are 'text' (a quote doubled), numbers, NULL, TRUE and FALSE, converted to the
// field's type. Every comparison is two-valued (NULL and '' alike for text, a NULL row passes "<>"), so "not"
// inverts exactly; "= 'abc*'" matches the values that begin with abc (write \* for a star at the end).
class FilterParser
{
public:
    // The database's own limits, with room to spare, so that a filter the parser takes is one the database
    // runs too. Each level of 'not' or parentheses costs the database's statement parser two or three
    // places of its fixed stack (the worst shapes overflow near 30 levels), and a run of comparisons joined
    // by 'and' or 'or' makes an expression as deep as it is long (the database stops at depth 1000). Every
    // comparison binds at most one value, so the comparison limit also keeps the bound values far below
    // the smallest limit a database build has (999).
    static constexpr int maxNesting = 20;
    static constexpr int maxComparisons = 500;

    // Turns text into a condition with bound values; a blank text gives an empty condition. `fields` must be
    // set. Throws FilterError for a text that does not parse, an unknown field, a value the field cannot
    // take, or one nested or long beyond the limits above.
    static FilterSql toSql(const QString &text, const FieldResolver &fields,
                           const FilterOptions &options = {});
};

} // namespace kodal::data
