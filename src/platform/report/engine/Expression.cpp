/*
 * Evaluates a parsed expression tree against an ExpressionContext that supplies field and
 * aggregate values, and walks the tree to list what it reads. evaluateNode dispatches on node kind
 * to literals, field and aggregate reads, negation, 'not', operator chains and function calls.
 * Chains fold through binary into comparison, joining or arithmetic. Null flows through most
 * operators as an invalid QVariant. Type errors, division by zero and unknown names raise a fault
 * through fail with the source position of the offending part.
 */
#include "platform/report/engine/Expression.h"

#include "platform/report/engine/ExpressionNode.h"
#include "platform/report/engine/ExpressionParser.h"
#include "platform/report/engine/ExpressionValue.h"

#include <QDateTime>

#include <cmath>

namespace kodal::report {

using namespace expression;

namespace {

QVariant evaluateNode(const Expression::Node &node, const ExpressionContext &context);

QString operatorText(Operator op)
{
    static const char *const texts[] = {
        "or", "and", "=", "<>", "<", ">", "<=", ">=", "&", "+", "-", "*", "/", "Mod"};
    // Indexed by the operator's enum value, so this table must follow the order in which Operator
    // lists its members.
    return QLatin1String(texts[int(op)]);
}

[[noreturn]] void typeFault(Operator op, const QVariant &left, const QVariant &right, int position)
{
    fail(position, QStringLiteral("'%1' cannot be used between %2 and %3.")
                       .arg(operatorText(op), describeType(left), describeType(right)));
}

// A condition: Null counts as False, anything but True or False is a fault.
bool truth(const QVariant &value, int position)
{
    const ValueType type = typeOf(value);
    if (type == ValueType::Null)
        return false;
    if (type != ValueType::Boolean)
        fail(position, QStringLiteral("expected True or False, found %1.").arg(describeType(value)));
    return value.toBool();
}

template <typename T> int order(const T &left, const T &right)
{
    // Needs only operator< and gives -1, 0 or 1.
    return left < right ? -1 : (right < left ? 1 : 0);
}

QDateTime asDateTime(const QVariant &value)
{
    // A date becomes midnight at the start of its day, so a date equals a date-time at 00:00 of
    // that day.
    return typeOf(value) == ValueType::Date ? value.toDate().startOfDay() : value.toDateTime();
}

// Numbers and dates by value, text exactly (case counts), True and False for equality only. Null is never
// equal, unequal, less or greater than anything.
bool compare(Operator op, const QVariant &left, const QVariant &right, int position)
{
    const ValueType a = typeOf(left);
    const ValueType b = typeOf(right);
    if (a == ValueType::Null || b == ValueType::Null)
        return false;
    const bool dates = (a == ValueType::Date || a == ValueType::DateTime) &&
                       (b == ValueType::Date || b == ValueType::DateTime);
    int sign = 0;
    if (a == ValueType::Number && b == ValueType::Number) {
        // Two whole numbers compare as 64-bit integers, keeping the exact order above 2^53 where
        // doubles lose precision.
        sign = isWholeNumber(left) && isWholeNumber(right) ? order(left.toLongLong(), right.toLongLong())
                                                           : order(left.toDouble(), right.toDouble());
    } else if (a == ValueType::Text && b == ValueType::Text) {
        // Text compares by code units with case counting, so "a" is greater than "B".
        sign = left.toString().compare(right.toString(), Qt::CaseSensitive);
    } else if (a == ValueType::Date && b == ValueType::Date) {
        sign = order(left.toDate(), right.toDate());
    } else if (dates) {
        sign = order(asDateTime(left), asDateTime(right));
    } else if (a == ValueType::Boolean && b == ValueType::Boolean &&
               (op == Operator::Equal || op == Operator::NotEqual)) {
        // Booleans give only equal or not equal; '<' between them falls through to the type fault
        // below.
        sign = left.toBool() == right.toBool() ? 0 : 1;
    } else {
        typeFault(op, left, right, position);
    }
    switch (op) {
    case Operator::Equal:
        return sign == 0;
    case Operator::NotEqual:
        return sign != 0;
    case Operator::Less:
        return sign < 0;
    case Operator::Greater:
        return sign > 0;
    case Operator::LessEqual:
        return sign <= 0;
    default:
        // GreaterEqual, the only comparison left.
        return sign >= 0;
    }
}

// Whole numbers stay whole while they fit; a result too large for them goes on as a double.
QVariant wholeArithmetic(Operator op, qlonglong a, qlonglong b, int position)
{
    qlonglong result = 0;
    bool overflow = false;
    switch (op) {
    case Operator::Add:
        overflow = __builtin_add_overflow(a, b, &result);
        break;
    case Operator::Subtract:
        overflow = __builtin_sub_overflow(a, b, &result);
        break;
    case Operator::Multiply:
        overflow = __builtin_mul_overflow(a, b, &result);
        break;
    default: // Mod; the divisor is not zero here
        // Any number Mod -1 is 0, and computing it with % could overflow for the smallest 64-bit
        // value.
        if (b == -1)
            return qlonglong(0);
        return a % b;
    }
    if (!overflow)
        return result;
    // On overflow the operands are redone as doubles, so 2^62 * 4 yields about 1.8e19 instead of
    // wrapping.
    const double x = double(a);
    const double y = double(b);
    return numberValue(op == Operator::Add ? x + y : (op == Operator::Subtract ? x - y : x * y), position);
}

QVariant arithmetic(Operator op, const QVariant &left, const QVariant &right, int position)
{
    const ValueType a = typeOf(left);
    const ValueType b = typeOf(right);
    if (a == ValueType::Null || b == ValueType::Null)
        return {};
    // With text on either side, '+' joins both sides as text instead of adding.
    if (op == Operator::Add && (a == ValueType::Text || b == ValueType::Text))
        return textValue(toText(left, position) + toText(right, position));
    if (a != ValueType::Number || b != ValueType::Number)
        typeFault(op, left, right, position);
    if ((op == Operator::Divide || op == Operator::Mod) && right.toDouble() == 0.0)
        fail(position, QStringLiteral("division by zero."));
    // Divide always goes through doubles, so 7 / 2 gives 3.5, while 7 Mod 2 stays whole at 1.
    if (isWholeNumber(left) && isWholeNumber(right) && op != Operator::Divide)
        return wholeArithmetic(op, left.toLongLong(), right.toLongLong(), position);
    const double x = left.toDouble();
    const double y = right.toDouble();
    switch (op) {
    case Operator::Add:
        return numberValue(x + y, position);
    case Operator::Subtract:
        return numberValue(x - y, position);
    case Operator::Multiply:
        return numberValue(x * y, position);
    case Operator::Divide:
        return numberValue(x / y, position);
    default:
        // fmod keeps the sign of the left side: 7.5 Mod 2 gives 1.5 and -7.5 Mod 2 gives -1.5.
        return numberValue(std::fmod(x, y), position);
    }
}

QVariant binary(Operator op, const QVariant &left, const QVariant &right, int position)
{
    switch (op) {
    case Operator::Join:
        // '&' turns both sides into text whatever their types.
        return textValue(toText(left, position) + toText(right, position));
    case Operator::Equal:
    case Operator::NotEqual:
    case Operator::Less:
    case Operator::Greater:
    case Operator::LessEqual:
    case Operator::GreaterEqual:
        return compare(op, left, right, position);
    default:
        return arithmetic(op, left, right, position);
    }
}

// A chain of one level, left to right; 'and' and 'or' stop as soon as the answer is known.
QVariant evaluateChain(const Expression::Node &node, const ExpressionContext &context)
{
    const Operator first = node.ops.front();
    // Only the first operator is read, so an 'and' or 'or' chain is taken to hold that operator
    // throughout; each operand goes through truth, so Null counts as False.
    if (first == Operator::Or || first == Operator::And) {
        const bool stopOn = first == Operator::Or;
        for (const auto &operand : node.operands) {
            // Stops at the first operand equal to the stopping value, True for 'or' and False for
            // 'and'; later operands are not evaluated, so their faults never arise.
            if (truth(evaluateNode(*operand, context), operand->position) == stopOn)
                return stopOn;
        }
        return !stopOn;
    }
    QVariant result = evaluateNode(*node.operands.front(), context);
    // Folds left to right, so a - b - c is (a - b) - c, with each fault reported at its own
    // operator.
    for (std::size_t i = 0; i < node.ops.size(); ++i)
        result =
            binary(node.ops[i], result, evaluateNode(*node.operands[i + 1], context), node.opPositions[i]);
    return result;
}

QVariant evaluateCall(const Expression::Node &node, const ExpressionContext &context)
{
    const Function &function = *node.function;
    if (function.special == Special::If) {
        // Only the chosen branch is evaluated, and a Null condition picks the third operand.
        const bool chosen = truth(evaluateNode(*node.operands[0], context), node.operands[0]->position);
        return evaluateNode(*node.operands[chosen ? 1 : 2], context);
    }
    QVariantList args;
    args.reserve(qsizetype(node.operands.size()));
    for (const auto &operand : node.operands) {
        args.append(evaluateNode(*operand, context));
        // For functions marked to give Null on Null, evaluation stops at the first Null argument
        // and leaves the rest unevaluated.
        if (function.nullGivesNull && typeOf(args.back()) == ValueType::Null)
            return {};
    }
    const QVariant result = function.body(Call{node.name, args, context, node.position});
    // Text results are rebuilt through textValue, as every text the evaluator makes is.
    return result.typeId() == QMetaType::QString ? textValue(result.toString()) : result;
}

QVariant readField(const Expression::Node &node, const ExpressionContext &context)
{
    const QVariant value = context.field ? context.field(node.name) : QVariant();
    // An invalid value means the field is unknown or no field reader is set; a value of Null type
    // is returned as an invalid QVariant, the one form Null takes here.
    if (!value.isValid())
        fail(node.position, QStringLiteral("unknown field '%1'.").arg(node.name));
    return typeOf(value) == ValueType::Null ? QVariant() : value;
}

QVariant readAggregate(const Expression::Node &node, const ExpressionContext &context)
{
    const QString field = node.value.toString();
    const QVariant value = context.aggregate ? context.aggregate(node.name, field) : QVariant();
    if (!value.isValid())
        fail(node.position,
             QStringLiteral("%1(%2) is not available here (unknown field '%2').").arg(node.name, field));
    return typeOf(value) == ValueType::Null ? QVariant() : value;
}

QVariant evaluateNode(const Expression::Node &node, const ExpressionContext &context)
{
    switch (node.kind) {
    case NodeKind::Literal:
        return node.value;
    case NodeKind::Field:
        return readField(node, context);
    case NodeKind::Aggregate:
        return readAggregate(node, context);
    case NodeKind::Negate: {
        const QVariant value = evaluateNode(*node.operands.front(), context);
        if (typeOf(value) == ValueType::Null)
            return {};
        if (typeOf(value) != ValueType::Number)
            fail(node.position, QStringLiteral("'-' cannot be put before %1.").arg(describeType(value)));
        // Negation is 0 minus the value, so whole numbers stay whole and the overflow rule
        // applies.
        return arithmetic(Operator::Subtract, qlonglong(0), value, node.position);
    }
    case NodeKind::Not:
        // Null counts as False, so 'not' of Null gives True.
        return !truth(evaluateNode(*node.operands.front(), context), node.operands.front()->position);
    case NodeKind::Chain:
        return evaluateChain(node, context);
    case NodeKind::Call:
        return evaluateCall(node, context);
    }
    return {};
}

void collect(const Expression::Node &node, QStringList &fields, QList<AggregateUse> &aggregates)
{
    // Each plain field name is listed once, in order of first appearance.
    if (node.kind == NodeKind::Field && !fields.contains(node.name))
        fields.append(node.name);
    if (node.kind == NodeKind::Aggregate) {
        const AggregateUse use{node.name, node.value.toString()};
        // An aggregate is also listed among the fields in its written form: the function, then the
        // field in parentheses.
        const QString written = use.function + QLatin1Char('(') + use.field + QLatin1Char(')');
        if (!aggregates.contains(use))
            aggregates.append(use);
        if (!fields.contains(written))
            fields.append(written);
    }
    for (const auto &operand : node.operands)
        collect(*operand, fields, aggregates);
}

} // namespace

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression &&) noexcept = default;
Expression &Expression::operator=(Expression &&) noexcept = default;

Expression Expression::parse(const QString &text)
{
    Expression expression;
    expression.m_root = parseText(text);
    return expression;
}

QVariant Expression::evaluate(const ExpressionContext &context) const
{
    // An expression never parsed has no root and evaluates to an invalid value.
    return m_root ? evaluateNode(*m_root, context) : QVariant();
}

QStringList Expression::fieldNames() const
{
    QStringList fields;
    QList<AggregateUse> aggregates;
    // Each query walks the whole tree and drops the list it did not ask for.
    if (m_root)
        collect(*m_root, fields, aggregates);
    return fields;
}

QList<AggregateUse> Expression::aggregates() const
{
    QStringList fields;
    QList<AggregateUse> aggregates;
    if (m_root)
        collect(*m_root, fields, aggregates);
    return aggregates;
}

} // namespace kodal::report
