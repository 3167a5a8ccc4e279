#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>

// The small, safe language of variables and calculated values: field references, numbers, 'text' (a quote
// doubled), arithmetic, & or + joining text, comparisons, and/or/not, If(cond, a, b), and a short list of
// functions (text, dates, rounding, aggregates, page number). Nothing in it can reach outside the report.
//
// Values are Null (an invalid QVariant when evaluate() hands it back), numbers (qlonglong while whole
// numbers stay in range, double otherwise), text, True/False, dates (QDate) and date-times (QDateTime).
// Null makes arithmetic and functions Null, makes every comparison false and counts as False in a
// condition; & joins it as ''. Text is never silently a number or a date: ToNumber and ToDate convert it.
//
// Precedence, loosest first: or; and; not; = <> < > <= >=; &; + -; * / Mod; unary minus. Field names are
// bare (LastName), bracketed ([Last Name]) or with their view (Employee.SSN, [Employee].[Last Name]);
// and, or, not, Mod, True, False and Null are reserved. Functions take their arguments in parentheses;
// PageNumber, PageCount, DocumentName, Today and Now may go without (a field of such a name is bracketed).
// Functions: Upper, Lower, Trim, Left(t, n), Right(t, n), Mid(t, start[, n]), Length,
// Str or ToText(v[, format]), ToNumber(t), ToDate(t[, format]), Round(x[, digits]), Int, Abs, Today, Now,
// Year, Month, Day, FormatDate(d, format), DaysBetween(a, b), IsNull, Coalesce(a, b), If(c, a, b), Sum, Count
// (a field or *), Min, Max, Avg of a field, PageNumber, PageCount, DocumentName; names in any case.
namespace kodal::report {

// A text that is not an expression, or a run-time fault (division by zero, a value of the wrong type).
// `position` is 1-based in the text.
class ExpressionError : public std::runtime_error
{
public:
    ExpressionError(int position, const QString &message)
        : std::runtime_error(message.toStdString()), m_position(position), m_message(message)
    {
    }
    int position() const { return m_position; }
    QString message() const { return m_message; }

private:
    int m_position;
    QString m_message;
};

// What an expression may read while it runs.
struct ExpressionContext
{
    // A field of the current row by name (as the view names it); an invalid QVariant for an unknown field
    // is an error. A NULL column is a valid QVariant that is null, as a query reads it (or a null QString).
    std::function<QVariant(const QString &name)> field;
    // The running value of an aggregate function over a field ("Sum", "Count", "Min", "Max", "Avg"; the field
    // is "*" for Count(*)); an invalid QVariant when there is none.
    std::function<QVariant(const QString &function, const QString &field)> aggregate;
    int pageNumber = 1;
    int pageCount = 1;
    QString documentName;
    // The time Today and Now answer (the engine gives its print time); the clock's time when not set.
    QDateTime now;
};

// An aggregate an expression uses, e.g. {"Sum", "Salary"} or {"Count", "*"}; function names as written here.
struct AggregateUse
{
    QString function;
    QString field;
    bool operator==(const AggregateUse &) const = default;
};

class Expression
{
public:
    // Bounds that keep a hostile template from exhausting the stack or memory: levels of parentheses,
    // function calls, unary minus and 'not' inside one another, and characters of expression text.
    static constexpr int maxDepth = 100;
    static constexpr int maxLength = 10000;

    Expression();
    ~Expression();
    Expression(Expression &&) noexcept;
    Expression &operator=(Expression &&) noexcept;

    // Parses once; throws ExpressionError naming the position of the fault.
    static Expression parse(const QString &text);
    // Evaluates for the current row; throws ExpressionError.
    QVariant evaluate(const ExpressionContext &context) const;
    // For the engine's set-up, each once in order of appearance: the fields the expression reads from the
    // row, and the aggregates it uses written "Sum(Salary)", "Count(*)" (function names as the table writes
    // them, whatever case the expression used). aggregates() gives the same uses as (function, field).
    QStringList fieldNames() const;
    QList<AggregateUse> aggregates() const;
    // True for an expression that was parsed (a default-constructed one evaluates to Null).
    bool isValid() const { return m_root != nullptr; }

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};

} // namespace kodal::report
