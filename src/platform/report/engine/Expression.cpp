#include "platform/report/engine/Expression.h"

namespace kodal::report {

// A stand-in until the language's own work lands: every expression is refused.
struct Expression::Node
{
};

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression &&) noexcept = default;
Expression &Expression::operator=(Expression &&) noexcept = default;

Expression Expression::parse(const QString &)
{
    throw ExpressionError(1, QStringLiteral("Expressions cannot be used yet."));
}

QVariant Expression::evaluate(const ExpressionContext &) const
{
    return {};
}

QStringList Expression::fieldNames() const
{
    return {};
}

} // namespace kodal::report
