#pragma once

// The parsed form of an expression, shared by the parser, the evaluator and the functions. Internal to the
// engine library.
#include "platform/report/engine/Expression.h"

#include <QVariantList>

#include <memory>
#include <vector>

namespace kodal::report::expression {

enum class Operator {
    Or,
    And,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    Join,
    Add,
    Subtract,
    Multiply,
    Divide,
    Mod
};

enum class NodeKind {
    Literal,   // value
    Field,     // name
    Negate,    // operands[0]
    Not,       // operands[0]
    Chain,     // operands[0] ops[0] operands[1] ops[1] ... of one precedence level, worked out left to right
    Call,      // function, operands
    Aggregate, // name = function as the table writes it, value = field name or "*"
};

// What a function sees: its argument values (already worked out) and where it was called.
struct Call
{
    const QString &name;
    const QVariantList &args;
    const ExpressionContext &context;
    int position;
};

// If works out only the branch it chooses, and an aggregate's argument is a field name, not a value: the
// parser and the evaluator treat those two themselves.
enum class Special { None, If, Aggregate };

struct Function
{
    const char *name;
    int minArgs;
    int maxArgs;
    QVariant (*body)(const Call &call);
    // Most functions answer Null when any argument is Null; IsNull and Coalesce look at Null themselves.
    bool nullGivesNull = true;
    Special special = Special::None;
};

// The function named (case-insensitively), or nullptr.
const Function *findFunction(const QString &name);
// Functions that may be written without parentheses (PageNumber, Today, ...).
bool takesNoArguments(const Function &function);

} // namespace kodal::report::expression

namespace kodal::report {

struct Expression::Node
{
    expression::NodeKind kind = expression::NodeKind::Literal;
    int position = 1; // 1-based, where the node's text (or its operator) starts
    QVariant value;
    QString name;
    const expression::Function *function = nullptr;
    std::vector<std::unique_ptr<Node>> operands;
    std::vector<expression::Operator> ops;
    std::vector<int> opPositions;
};

} // namespace kodal::report
