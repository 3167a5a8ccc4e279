/*
 * Turns expression text into a tree of Expression::Node by recursive descent over the precedence
 * levels of the Level enum. The parser keeps one current token; each parse method starts on the
 * first token of its part and leaves the current token on whatever follows. Binary operators of
 * one level collect into a single Chain node, and 'not' and unary minus become prefix nodes.
 * parsePrimary settles literals, parentheses, reserved words, calls, aggregates and field names.
 * DepthGuard refuses nesting beyond Expression::maxDepth, and parseText refuses over-long text
 * before any token is read.
 */
#include "platform/report/engine/ExpressionParser.h"

#include "platform/report/engine/ExpressionLexer.h"

#include <optional>

namespace kodal::report::expression {

namespace {

using NodePtr = std::unique_ptr<Expression::Node>;

// Precedence, loosest first. 'not' and unary minus are prefixes at their own levels.
enum Level { OrLevel, AndLevel, NotLevel, CompareLevel, JoinLevel, AddLevel, MultiplyLevel, UnaryLevel };

class Parser
{
public:
    // Reads the first token so every parse method can assume m_token is already current.
    explicit Parser(const QString &text) : m_lexer(text) { advance(); }
    NodePtr run();

private:
    friend class DepthGuard;

    void advance() { m_token = m_lexer.next(); }
    bool isSymbol(QLatin1StringView symbol) const;
    bool isWord(QLatin1StringView word) const;
    [[noreturn]] void expected(const QString &what) const;
    std::optional<Operator> operatorAt(int level) const;

    NodePtr parseLevel(int level);
    NodePtr parsePrefix(NodeKind kind, int level);
    NodePtr parsePrimary();
    NodePtr parseField(const Token &first);
    NodePtr parseCall(const Token &name, const Function *function);
    void parseAggregate(Expression::Node &node);

    Lexer m_lexer;
    Token m_token;
    int m_depth = 0;
};

// Counts one level of nesting for as long as the parser is inside it.
class DepthGuard
{
public:
    // Each guard raises the shared counter for its own lifetime. The limit is checked before the
    // nested part is parsed, so the error points at the parenthesis, call, minus or 'not' that
    // went one level too deep.
    DepthGuard(Parser &parser, int position) : m_parser(parser)
    {
        if (++m_parser.m_depth > Expression::maxDepth)
            refuse(position,
                   QStringLiteral("expected at most %1 levels of parentheses, functions, minus signs "
                                  "and 'not' inside one another.")
                       .arg(Expression::maxDepth));
    }
    ~DepthGuard() { --m_parser.m_depth; }
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;

private:
    Parser &m_parser;
};

NodePtr makeNode(NodeKind kind, int position)
{
    auto node = std::make_unique<Expression::Node>();
    node->kind = kind;
    node->position = position;
    return node;
}

QString describe(const Token &token)
{
    if (token.kind == TokenKind::End)
        return QStringLiteral("the end of the expression");
    // Long tokens are cut to 27 characters plus '...'. A text token's raw form already carries its
    // quotes, so only other tokens get quotes added.
    const QString shown = token.raw.size() > 30 ? token.raw.left(27) + QStringLiteral("...") : token.raw;
    return token.kind == TokenKind::Text ? shown : QLatin1Char('\'') + shown + QLatin1Char('\'');
}

bool Parser::isSymbol(QLatin1StringView symbol) const
{
    return m_token.kind == TokenKind::Symbol && m_token.text == symbol;
}

bool Parser::isWord(QLatin1StringView word) const
{
    // Case-insensitive, and only on Word tokens, so [and] or [Not] stays a field name.
    return m_token.kind == TokenKind::Word && m_token.text.compare(word, Qt::CaseInsensitive) == 0;
}

void Parser::expected(const QString &what) const
{
    refuse(m_token.position, QStringLiteral("expected %1, found %2.").arg(what, describe(m_token)));
}

std::optional<Operator> Parser::operatorAt(int level) const
{
    // Only the binary levels answer. NotLevel, UnaryLevel and any other level give nullopt, which
    // ends a chain at once.
    switch (level) {
    case OrLevel:
        return isWord(QLatin1StringView("or")) ? std::optional(Operator::Or) : std::nullopt;
    case AndLevel:
        return isWord(QLatin1StringView("and")) ? std::optional(Operator::And) : std::nullopt;
    case CompareLevel: {
        static const QList<std::pair<QLatin1StringView, Operator>> comparisons{
            {QLatin1StringView("="), Operator::Equal},
            {QLatin1StringView("<>"), Operator::NotEqual},
            {QLatin1StringView("<"), Operator::Less},
            {QLatin1StringView(">"), Operator::Greater},
            {QLatin1StringView("<="), Operator::LessEqual},
            {QLatin1StringView(">="), Operator::GreaterEqual}};
        // The lexer already made <=, >= and <> single tokens, so exact matching cannot confuse
        // them with < or >.
        for (const auto &[symbol, op] : comparisons) {
            if (isSymbol(symbol))
                return op;
        }
        return std::nullopt;
    }
    case JoinLevel:
        return isSymbol(QLatin1StringView("&")) ? std::optional(Operator::Join) : std::nullopt;
    case AddLevel:
        if (isSymbol(QLatin1StringView("+")))
            return Operator::Add;
        return isSymbol(QLatin1StringView("-")) ? std::optional(Operator::Subtract) : std::nullopt;
    case MultiplyLevel:
        if (isSymbol(QLatin1StringView("*")))
            return Operator::Multiply;
        if (isSymbol(QLatin1StringView("/")))
            return Operator::Divide;
        return isWord(QLatin1StringView("mod")) ? std::optional(Operator::Mod) : std::nullopt;
    default:
        return std::nullopt;
    }
}

NodePtr Parser::run()
{
    // Anything left over is an error. 'Salary 10' fails at 10 with 'expected an operator or the
    // end of the expression'.
    NodePtr root = parseLevel(OrLevel);
    if (m_token.kind != TokenKind::End)
        expected(QStringLiteral("an operator or the end of the expression"));
    return root;
}

// A run of operators of one level becomes one chain node, worked out left to right without recursion, so a
// long sum is no deeper than a short one.
NodePtr Parser::parseLevel(int level)
{
    // 'not' applies to a whole comparison: not a = b parses as not (a = b). Parsing NotLevel again
    // after it allows not not a.
    if (level == NotLevel)
        return isWord(QLatin1StringView("not")) ? parsePrefix(NodeKind::Not, NotLevel)
                                                : parseLevel(CompareLevel);
    // Unary minus binds tighter than * and /, and it repeats the same way: - -x gives two Negate
    // nodes.
    if (level == UnaryLevel)
        return isSymbol(QLatin1StringView("-")) ? parsePrefix(NodeKind::Negate, UnaryLevel) : parsePrimary();
    // level + 1 steps to the next tighter level; from AndLevel that is NotLevel, and from
    // MultiplyLevel it is UnaryLevel.
    NodePtr first = parseLevel(level + 1);
    NodePtr chain;
    // 1 - 2 - 3 gives one Chain with operands 1, 2, 3 and ops Subtract, Subtract. A lone operand
    // with no operator is returned as it is, with no Chain around it.
    while (const std::optional<Operator> op = operatorAt(level)) {
        if (!chain) {
            chain = makeNode(NodeKind::Chain, first->position);
            chain->operands.push_back(std::move(first));
        }
        chain->ops.push_back(*op);
        // One position per operator, kept in the same order as ops.
        chain->opPositions.push_back(m_token.position);
        advance();
        chain->operands.push_back(parseLevel(level + 1));
    }
    return chain ? std::move(chain) : std::move(first);
}

NodePtr Parser::parsePrefix(NodeKind kind, int level)
{
    // The guard spans the whole operand, so a long run of minus signs or 'not' reaches maxDepth.
    DepthGuard guard(*this, m_token.position);
    NodePtr node = makeNode(kind, m_token.position);
    advance();
    node->operands.push_back(parseLevel(level));
    return node;
}

NodePtr Parser::parsePrimary()
{
    // Copied because advance() overwrites m_token while this token's text and position are still
    // needed.
    const Token token = m_token;
    switch (token.kind) {
    case TokenKind::Number:
    case TokenKind::Text: {
        NodePtr node = makeNode(NodeKind::Literal, token.position);
        node->value = token.kind == TokenKind::Number ? token.number : QVariant(token.text);
        advance();
        return node;
    }
    case TokenKind::Bracketed:
        advance();
        return parseField(token);
    case TokenKind::Word:
        break;
    case TokenKind::Symbol:
        // Parentheses add no node of their own, only depth, so (a + b) returns the chain for a +
        // b.
        if (token.text == QLatin1String("(")) {
            DepthGuard guard(*this, token.position);
            advance();
            NodePtr inner = parseLevel(OrLevel);
            if (!isSymbol(QLatin1StringView(")")))
                expected(QStringLiteral("')'"));
            advance();
            return inner;
        }
        [[fallthrough]];
    default:
        expected(QStringLiteral("a value"));
    }
    // 'not' binds looser than a comparison, so after an operator it needs parentheses: a = (not b).
    if (isWord(QLatin1StringView("not")))
        expected(QStringLiteral("a value ('not' after an operator goes in parentheses)"));
    for (const char *reserved : {"and", "or", "mod"}) {
        if (isWord(QLatin1StringView(reserved)))
            expected(QStringLiteral("a value (a field named '%1' is written [%1])").arg(token.text));
    }
    // Null leaves the literal's value an invalid QVariant, the form evaluate() gives for Null.
    if (isWord(QLatin1StringView("true")) || isWord(QLatin1StringView("false")) ||
        isWord(QLatin1StringView("null"))) {
        NodePtr node = makeNode(NodeKind::Literal, token.position);
        if (!isWord(QLatin1StringView("null")))
            node->value = isWord(QLatin1StringView("true"));
        advance();
        return node;
    }
    advance();
    // A following '(' makes any word a call, even an unknown one, which parseCall then refuses.
    // Without '(' only a zero-argument function becomes a call: Upper alone is read as a field
    // named Upper, while Today alone calls Today.
    const Function *function = findFunction(token.text);
    if (isSymbol(QLatin1StringView("(")))
        return parseCall(token, function);
    if (function && takesNoArguments(*function)) {
        NodePtr node = makeNode(NodeKind::Call, token.position);
        // The name stored is the table's spelling, so today and TODAY both become Today.
        node->name = QLatin1String(function->name);
        node->function = function;
        return node;
    }
    return parseField(token);
}

// Name, [Name], View.Name or [View].[Name], its first part already read: the name as the view writes it,
// parts joined by '.'.
NodePtr Parser::parseField(const Token &first)
{
    NodePtr field = makeNode(NodeKind::Field, first.position);
    field->name = first.text;
    // Each further part is joined with '.', bracketed or not: [Employee].[Last Name] gives
    // Employee.Last Name.
    while (isSymbol(QLatin1StringView("."))) {
        advance();
        if (m_token.kind != TokenKind::Word && m_token.kind != TokenKind::Bracketed)
            expected(QStringLiteral("a field name after '.'"));
        field->name += QLatin1Char('.') + m_token.text;
        advance();
    }
    return field;
}

QString argumentCount(int count)
{
    // Wording for arity messages: 0 gives 'no arguments', 1 gives '1 argument' and 3 gives '3
    // arguments'.
    if (count == 0)
        return QStringLiteral("no arguments");
    return count == 1 ? QStringLiteral("1 argument") : QStringLiteral("%1 arguments").arg(count);
}

NodePtr Parser::parseCall(const Token &name, const Function *function)
{
    // An unknown name followed by '(' is refused at the position of the name.
    if (!function)
        refuse(name.position, QStringLiteral("unknown function '%1'.").arg(name.text));
    DepthGuard guard(*this, name.position);
    advance();
    NodePtr node = makeNode(function->special == Special::Aggregate ? NodeKind::Aggregate : NodeKind::Call,
                            name.position);
    node->name = QLatin1String(function->name);
    node->function = function;
    if (function->special == Special::Aggregate) {
        parseAggregate(*node);
        return node;
    }
    // An immediate ')' leaves zero arguments. Otherwise each argument is a full expression, so
    // If(a or b, 1, 2) takes a or b as one argument.
    if (!isSymbol(QLatin1StringView(")"))) {
        node->operands.push_back(parseLevel(OrLevel));
        while (isSymbol(QLatin1StringView(","))) {
            advance();
            node->operands.push_back(parseLevel(OrLevel));
        }
    }
    if (!isSymbol(QLatin1StringView(")")))
        expected(QStringLiteral("',' or ')'"));
    advance();
    const int count = int(node->operands.size());
    // The count is checked after the ')' so the message can report how many were found.
    // Left('abc') gives 'Left expects 2 arguments, found 1.', and Mid with four arguments gives
    // 'Mid expects 2 or 3 arguments, found 4.'
    if (count < function->minArgs || count > function->maxArgs) {
        const QString wanted =
            function->minArgs == function->maxArgs
                ? argumentCount(function->minArgs)
                : QStringLiteral("%1 or %2").arg(function->minArgs).arg(argumentCount(function->maxArgs));
        refuse(name.position,
               QStringLiteral("%1 expects %2, found %3.").arg(node->name, wanted, QString::number(count)));
    }
    return node;
}

// An aggregate runs over a field of the rows, so its argument is a field name (or * for Count), never a
// value.
void Parser::parseAggregate(Expression::Node &node)
{
    // node.name already holds the table's spelling, so count(*) is recognised here as Count.
    const bool isCount = node.name == QLatin1String("Count");
    const QString wanted = isCount ? QStringLiteral("a field name or *") : QStringLiteral("a field name");
    const int start = m_token.position;
    // Only Count takes *, so Sum(*) falls to the error branch. A field argument is read with
    // parseField and kept as a name in value, never evaluated.
    if (isCount && isSymbol(QLatin1StringView("*"))) {
        node.value = QStringLiteral("*");
        advance();
    } else if (m_token.kind == TokenKind::Word || m_token.kind == TokenKind::Bracketed) {
        const Token first = m_token;
        advance();
        node.value = parseField(first)->name;
    } else {
        refuse(start, QStringLiteral("%1 expects %2, found %3.").arg(node.name, wanted, describe(m_token)));
    }
    // The argument must end at ')'. Sum(Salary + 1) is refused, and the error points at where the
    // argument began.
    if (!isSymbol(QLatin1StringView(")")))
        refuse(start, QStringLiteral("%1 expects %2 alone, found more.").arg(node.name, wanted));
    advance();
}

} // namespace

std::unique_ptr<Expression::Node> parseText(const QString &text)
{
    // Length is checked before any token is read, and the fault is placed just past the limit, at
    // maxLength + 1.
    if (text.size() > Expression::maxLength)
        refuse(Expression::maxLength + 1, QStringLiteral("expected at most %1 characters, found %2.")
                                              .arg(Expression::maxLength)
                                              .arg(text.size()));
    // The temporary Parser reaches text through its lexer's reference, which stays valid for the
    // whole call.
    return Parser(text).run();
}

} // namespace kodal::report::expression
