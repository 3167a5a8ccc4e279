#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>

// The small, safe language of variables and calculated values: field references, numbers, 'text' (a quote
// doubled), arithmetic, & or + joining text, comparisons, and/or/not, If(cond, a, b), and a short list of
// functions (text, dates, rounding, aggregates, page number). Nothing in it can reach outside the report.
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
    // is an error.
    std::function<QVariant(const QString &name)> field;
    // The running value of an aggregate function over a field ("Sum", "Count", "Min", "Max", "Avg").
    std::function<QVariant(const QString &function, const QString &field)> aggregate;
    int pageNumber = 1;
    int pageCount = 1;
    QString documentName;
};

class Expression
{
public:
    Expression();
    ~Expression();
    Expression(Expression &&) noexcept;
    Expression &operator=(Expression &&) noexcept;

    // Parses once; throws ExpressionError naming the position of the fault.
    static Expression parse(const QString &text);
    // Evaluates for the current row; throws ExpressionError.
    QVariant evaluate(const ExpressionContext &context) const;
    // Field names the expression reads, and the aggregate uses (function, field), for the engine's set-up.
    QStringList fieldNames() const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};

} // namespace kodal::report
