/*
 * Turns a filter text into an SQL condition with bound values by recursive descent. run calls
 * parseOr, which joins parseAnd results; parseAnd joins parseNot results, and parseNot reaches
 * either a parenthesized parseOr or a single comparison. Tokens are pulled one at a time from the
 * Lexer, and the current and last consumed tokens are kept for messages. Each comparison is
 * written in a two-valued form, and every literal goes through bind into m_result.bindings, so no
 * value is written into the SQL text. Depth and comparison counters keep the text within
 * FilterParser's limits, and any fault throws FilterError.
 */
#include "platform/data/FilterParser.h"

#include "platform/data/FilterLexer.h"
#include "platform/data/FilterLiterals.h"

#include <QDate>
#include <QStringList>
#include <QTime>

namespace kodal::data {

FilterError::FilterError(int position, const QString &message, const QString &fieldName)
    : DatabaseError(Kind::Validation, message, fieldName), m_position(position)
{
}

namespace {

using filter::fail;
using filter::isAsciiDigit;
using filter::isWordChar;
using filter::parseDate;
using filter::parseDateTime;
using filter::parseNumber;
using filter::parseTime;
using filter::Lexer;
using filter::Token;
using filter::TokenKind;

// Records what a literal was written as: Text is a quoted string, Number an unquoted number, and
// the rest are the keywords null, true and false.
enum class ValueKind { Null, Text, Number, True, False };

// The longest prefix matched with LIKE: its pattern stays far below the 50,000 bytes the database takes.
constexpr qsizetype kLongestLikePrefix = 4096;

struct Value
{
    ValueKind kind;
    Token token;

    // NULL and '' both stand for "no value".
    bool isBlank() const
    {
        // Only a quoted empty string or null is blank; an unquoted 0 or false is not.
        return kind == ValueKind::Null || (kind == ValueKind::Text && token.text.isEmpty());
    }
};

QString describe(const Token &token)
{
    if (token.kind == TokenKind::End)
        return QStringLiteral("the end of the text");
    // A raw text longer than 30 characters is cut to 27 plus "...", 30 in all. A string's raw
    // already has its quotes, so only other tokens are wrapped in quotes.
    const QString shown = token.raw.size() > 30 ? token.raw.left(27) + QStringLiteral("...") : token.raw;
    return token.kind == TokenKind::String ? shown : QLatin1Char('\'') + shown + QLatin1Char('\'');
}

QString joined(const QStringList &parts, const QString &glue)
{
    // Each comparison is already parenthesized, so a single part is returned bare. Only two or
    // more parts get outer parentheses, as in "(x AND y)".
    return parts.size() == 1 ? parts.first() : QLatin1Char('(') + parts.join(glue) + QLatin1Char(')');
}

// The comparison forms that keep every test two-valued: a NULL column never makes the result unknown.
QString isBlankSql(const QString &column)
{
    // %1 appears twice and arg fills both. For "Name" this gives ("Name" IS NULL OR "Name" = '').
    return QStringLiteral("(%1 IS NULL OR %1 = '')").arg(column);
}

QString isNotBlankSql(const QString &column)
{
    return QStringLiteral("(%1 IS NOT NULL AND %1 <> '')").arg(column);
}

QString compareSql(const QString &column, const QString &left, const QString &op, const QString &right)
{
    // column is the one tested for NULL and left is the one compared, since a prefix test compares
    // a SUBSTR of the column. With <> a NULL row passes; with every other operator it fails.
    if (op == u"<>")
        return QStringLiteral("(%1 IS NULL OR %2 <> %3)").arg(column, left, right);
    return QStringLiteral("(%1 IS NOT NULL AND %2 %3 %4)").arg(column, left, op, right);
}

class Parser
{
public:
    Parser(const QString &text, const FieldResolver &fields, const FilterOptions &options)
        : m_lexer(text), m_fields(fields), m_options(options)
    {
    }

    FilterSql run();

private:
    void advance();
    bool atKeyword(QLatin1StringView keyword) const;
    void enter();
    [[noreturn]] void expected(const QString &what) const;

    QString parseOr();
    QString parseAnd();
    QString parseNot();
    QString parseGroup();
    QString parseComparison();
    FilterField resolve(const Token &token) const;
    Value parseValue();

    QString comparison(const FilterField &field, const Token &op, const Value &value);
    QString textComparison(const FilterField &field, const Token &op, const Value &value);
    QString prefixComparison(const QString &column, const QString &op, const QString &prefix);
    QString typedComparison(const FilterField &field, const Token &op, const Value &value);
    QVariant convert(const FilterField &field, const Value &value) const;
    QVariant convertBoolean(const FilterField &field, const Value &value) const;
    [[noreturn]] void refuse(const FilterField &field, const Value &value, const QString &detail) const;
    QString columnSql(const FilterField &field) const;
    QString bind(const QVariant &value);

    Lexer m_lexer;
    // The resolver and the options are held by reference, so they must outlive the parser, as they
    // do inside toSql.
    const FieldResolver &m_fields;
    const FilterOptions &m_options;
    // m_token is the lookahead not yet consumed. m_previous is the last token consumed, which is
    // named in "expected ... after" messages.
    Token m_token;
    Token m_previous;
    bool m_hasPrevious = false;
    int m_depth = 0;
    int m_comparisons = 0;
    FilterSql m_result;
};

FilterSql Parser::run()
{
    advance();
    if (m_token.kind == TokenKind::End)
        return {};
    m_result.condition = parseOr();
    if (m_token.kind == TokenKind::Close)
        fail(m_token.pos, QStringLiteral("')' has no matching '('."));
    if (m_token.kind != TokenKind::End)
        fail(m_token.pos,
             QStringLiteral("%1 was not expected here; 'and', 'or' or the end of the text was expected.")
                 .arg(describe(m_token)));
    return std::move(m_result);
}

void Parser::advance()
{
    // Stays false while only the initial End token has been shifted, so an expected message on the
    // first token has no "after" part.
    m_hasPrevious = m_hasPrevious || m_token.kind != TokenKind::End;
    m_previous = std::move(m_token);
    m_token = m_lexer.next();
}

bool Parser::atKeyword(QLatin1StringView keyword) const
{
    // Keywords are bare words in any case (AND, And). A bracketed [and] is a Name token and is
    // taken as a field.
    return m_token.kind == TokenKind::Word && m_token.text.compare(keyword, Qt::CaseInsensitive) == 0;
}

void Parser::enter()
{
    // The level is counted before the check, so the 21st nested level fails. Callers decrement on
    // return, and a throw ends the parse, so no decrement is needed then.
    if (++m_depth > FilterParser::maxNesting)
        fail(m_token.pos, QStringLiteral("parentheses and 'not' are nested more than %1 levels deep here, "
                                         "which is more than the database takes.")
                              .arg(FilterParser::maxNesting));
}

void Parser::expected(const QString &what) const
{
    QString detail = what + QStringLiteral(" was expected");
    // For "Name = 'a' and" this reads "a field name was expected after 'and', but the text ends
    // there."
    if (m_hasPrevious)
        detail += QStringLiteral(" after ") + describe(m_previous);
    if (m_token.kind == TokenKind::End)
        detail += QStringLiteral(", but the text ends there");
    fail(m_token.pos, detail + QLatin1Char('.'));
}

QString Parser::parseOr()
{
    QStringList parts{parseAnd()};
    // parseOr is built from parseAnd and parseAnd from parseNot, so not binds tighter than and,
    // and and binds tighter than or.
    while (atKeyword(QLatin1StringView("or"))) {
        advance();
        parts << parseAnd();
    }
    return joined(parts, QStringLiteral(" OR "));
}

QString Parser::parseAnd()
{
    QStringList parts{parseNot()};
    while (atKeyword(QLatin1StringView("and"))) {
        advance();
        parts << parseNot();
    }
    return joined(parts, QStringLiteral(" AND "));
}

QString Parser::parseNot()
{
    if (atKeyword(QLatin1StringView("not"))) {
        enter();
        advance();
        const QString operand = parseNot();
        --m_depth;
        return QStringLiteral("(NOT %1)").arg(operand);
    }
    if (m_token.kind == TokenKind::Open)
        return parseGroup();
    return parseComparison();
}

QString Parser::parseGroup()
{
    enter();
    // The '(' position is kept so that an unclosed group is named by where it opened, while the
    // fault itself points at the end of the text.
    const qsizetype open = m_token.pos;
    advance();
    const QString inner = parseOr();
    if (m_token.kind == TokenKind::End)
        fail(m_token.pos,
             QStringLiteral("the '(' at position %1 is not closed; a ')' is missing.").arg(open + 1));
    if (m_token.kind != TokenKind::Close)
        fail(m_token.pos, QStringLiteral("%1 was not expected here; 'and', 'or' or ')' was expected.")
                              .arg(describe(m_token)));
    advance();
    --m_depth;
    return inner;
}

QString Parser::parseComparison()
{
    const bool keyword = atKeyword(QLatin1StringView("and")) || atKeyword(QLatin1StringView("or"));
    // Any bare word other than and or or is taken as a field name here, including null or true,
    // which resolve then looks up as names. A name that holds spaces needs brackets.
    if (m_token.kind != TokenKind::Name && (m_token.kind != TokenKind::Word || keyword))
        expected(QStringLiteral("a field name"));
    // The count rises before the field is resolved, so the 501st comparison fails even when its
    // field exists.
    if (++m_comparisons > FilterParser::maxComparisons)
        fail(m_token.pos, QStringLiteral("a filter can hold at most %1 comparisons, which is as many as the "
                                         "database takes; this is one more.")
                              .arg(FilterParser::maxComparisons));
    const FilterField field = resolve(m_token);
    advance();
    if (m_token.kind != TokenKind::Operator)
        expected(QStringLiteral("an operator (=, <>, <, >, <=, >=)"));
    const Token op = m_token;
    advance();
    const Value value = parseValue();
    advance();
    return comparison(field, op, value);
}

FilterField Parser::resolve(const Token &token) const
{
    // The lookup uses the name without brackets. No result becomes a FilterError at the name's
    // 1-based position.
    std::optional<FilterField> field = m_fields(token.text);
    if (!field)
        throw FilterError(int(token.pos + 1),
                          QStringLiteral("Field '%1' is not a column of this table.").arg(token.text),
                          token.text);
    return *std::move(field);
}

Value Parser::parseValue()
{
    if (m_token.kind == TokenKind::String)
        return {ValueKind::Text, m_token};
    if (m_token.kind == TokenKind::Number)
        return {ValueKind::Number, m_token};
    if (atKeyword(QLatin1StringView("null")))
        return {ValueKind::Null, m_token};
    if (atKeyword(QLatin1StringView("true")))
        return {ValueKind::True, m_token};
    if (atKeyword(QLatin1StringView("false")))
        return {ValueKind::False, m_token};
    const bool keyword = atKeyword(QLatin1StringView("and")) || atKeyword(QLatin1StringView("or")) ||
                         atKeyword(QLatin1StringView("not"));
    if (m_token.kind == TokenKind::Word && !keyword)
        expected(QStringLiteral("a value in single quotes ('%1')").arg(m_token.text));
    expected(QStringLiteral("a value"));
}

QString Parser::comparison(const FilterField &field, const Token &op, const Value &value)
{
    // NULL with <, >, <= or >= is refused for every type, before the text or typed path is chosen.
    if (value.kind == ValueKind::Null && op.text != u"=" && op.text != u"<>")
        fail(op.pos, QStringLiteral("NULL can only be compared with = or <>, not with %1.").arg(op.text));
    if (isTextual(field.type))
        return textComparison(field, op, value);
    return typedComparison(field, op, value);
}

QString Parser::textComparison(const FilterField &field, const Token &op, const Value &value)
{
    const QString column = columnSql(field);
    const bool equality = op.text == u"=" || op.text == u"<>";
    // With = or <>, '' and NULL alike test for blank, so "Name = ''" matches NULL rows too. A ''
    // with < or > goes on and is compared with the empty string.
    if (value.isBlank() && equality)
        return op.text == u"=" ? isBlankSql(column) : isNotBlankSql(column);
    // True and false are refused for a text field. An unquoted number goes on and is compared as
    // the text of its digits.
    if (value.kind == ValueKind::True || value.kind == ValueKind::False)
        fail(value.token.pos,
             QStringLiteral("the field '%1' holds text; write the value in single quotes.").arg(field.column),
             field.column);
    QString text = value.token.text;
    // The star is checked only for a quoted value with = or <>. 'ab*' gives the prefix "ab",
    // 'ab\*' is compared whole with "ab*", and with < a star is an ordinary character.
    if (value.kind == ValueKind::Text && equality) {
        // A trailing star asks for a prefix match; "\*" at the end stands for a star itself.
        if (text.endsWith(QStringLiteral("\\*")))
            text = text.chopped(2) + QLatin1Char('*');
        else if (text.endsWith(u'*'))
            return prefixComparison(column, op.text, text.chopped(1));
    }
    // The database folds the case, not this program: its NOCASE collation folds only ASCII letters, so a
    // value folded here ("Øster" -> "øster") would miss the very row it was typed from. The column stays
    // bare, so an index built COLLATE NOCASE finds the matches.
    if (m_options.caseInsensitive)
        return compareSql(column, column, op.text, bind(text) + QStringLiteral(" COLLATE NOCASE"));
    return compareSql(column, column, op.text, bind(text));
}

QString Parser::prefixComparison(const QString &column, const QString &op, const QString &prefix)
{
    // A pattern of '*' alone leaves an empty prefix: = then matches every non-blank value and <>
    // every blank one.
    if (prefix.isEmpty())
        return op == u"=" ? isNotBlankSql(column) : isBlankSql(column);
    // The database takes LIKE patterns up to 50,000 bytes; a prefix longer than any entry limit is compared
    // as a whole, which no index serves but which any length can take.
    if (m_options.caseInsensitive && prefix.size() <= kLongestLikePrefix) {
        // LIKE ignores the case of ASCII letters only, as NOCASE does, and an index built COLLATE NOCASE
        // serves it as a range; the prefix's own % and _ are escaped so they match only themselves.
        QString pattern = prefix;
        // Backslashes are doubled first, so the backslashes then added before % and _ are not
        // doubled again. "5%_" becomes "5\%\_", and the bound pattern is "5\%\_%".
        pattern.replace(u'\\', QStringLiteral("\\\\"))
            .replace(u'%', QStringLiteral("\\%"))
            .replace(u'_', QStringLiteral("\\_"));
        const QString like = bind(pattern + QLatin1Char('%')) + QStringLiteral(" ESCAPE '\\'");
        if (op == u"<>")
            return QStringLiteral("(%1 IS NULL OR %1 NOT LIKE %2)").arg(column, like);
        return QStringLiteral("(%1 IS NOT NULL AND %1 LIKE %2)").arg(column, like);
    }
    // SUBSTR counts characters, not UTF-16 units, and compares exactly where LIKE would ignore case.
    const QString head =
        QStringLiteral("SUBSTR(%1, 1, %2)").arg(column, QString::number(prefix.toUcs4().size()));
    if (m_options.caseInsensitive)
        return compareSql(column, head, op, bind(prefix) + QStringLiteral(" COLLATE NOCASE"));
    return compareSql(column, head, op, bind(prefix));
}

QString Parser::typedComparison(const FilterField &field, const Token &op, const Value &value)
{
    const QString column = columnSql(field);
    // For dates, numbers and the other non-text types, a blank value means only NULL: Date = ''
    // becomes IS NULL.
    if (value.isBlank() && op.text == u"=")
        return QStringLiteral("(%1 IS NULL)").arg(column);
    if (value.isBlank() && op.text == u"<>")
        return QStringLiteral("(%1 IS NOT NULL)").arg(column);
    return compareSql(column, column, op.text, bind(convert(field, value)));
}

// The value as the column stores it; refuses a value the field's type cannot take.
QVariant Parser::convert(const FilterField &field, const Value &value) const
{
    // Only a quoted value gives text to the date and time parsers. An unquoted 2001 or true
    // reaches them as a null string and is refused.
    const QString text = value.kind == ValueKind::Text ? value.token.text : QString();
    switch (field.type) {
    case FieldType::Date:
        if (const std::optional<QDate> date = parseDate(text))
            return date->toString(u"yyyy-MM-dd");
        refuse(field, value,
               QStringLiteral("%1 is not a valid date for the field '%2'; write dates as M/d/yyyy, "
                              "for example '2/14/2001'."));
    case FieldType::Time:
        if (const std::optional<QTime> time = parseTime(text))
            return time->toString(u"HH:mm:ss");
        refuse(field, value,
               QStringLiteral("%1 is not a valid time for the field '%2'; write times as H:mm:ss, "
                              "for example '13:30:00'."));
    case FieldType::DateTime:
        if (std::optional<QString> stamp = parseDateTime(text))
            return *std::move(stamp);
        refuse(field, value,
               QStringLiteral("%1 is not a valid date and time for the field '%2'; write them as "
                              "M/d/yyyy H:mm:ss, for example '2/14/2001 13:30:00'."));
    case FieldType::Boolean:
        return convertBoolean(field, value);
    case FieldType::Blob:
        // A blank value was answered before conversion, so any value that reaches here is refused.
        refuse(
            field, value,
            QStringLiteral("the field '%2' holds binary data and can only be compared with NULL, not %1."));
    case FieldType::Text:
    case FieldType::Memo:
        return value.token.text;
    default:
        break;
    }
    // Only the five numeric types reach this point. '12' and 12 alike parse, "3.5" parses as a
    // double, and true, false or a text that is not a number are refused.
    const bool numeric = value.kind == ValueKind::Text || value.kind == ValueKind::Number;
    if (const QVariant number = numeric ? parseNumber(value.token.text) : QVariant(); number.isValid())
        return number;
    refuse(field, value, QStringLiteral("the field '%2' takes a number, not %1."));
}

// True, False, 1 and 0, quoted or not, in any case.
QVariant Parser::convertBoolean(const FilterField &field, const Value &value) const
{
    const QString text = value.token.text.trimmed();
    if (value.kind != ValueKind::Null) {
        // The keyword true, a quoted 'TRUE' and 1 all give 1, the form a Boolean column stores.
        if (text.compare(u"true", Qt::CaseInsensitive) == 0 || text == u"1")
            return 1;
        if (text.compare(u"false", Qt::CaseInsensitive) == 0 || text == u"0")
            return 0;
    }
    refuse(field, value, QStringLiteral("the field '%2' takes True or False, not %1."));
}

void Parser::refuse(const FilterField &field, const Value &value, const QString &detail) const
{
    // arg fills %1 with the described value and %2 with the column, as each detail text writes
    // them. The fault points at the value.
    fail(value.token.pos, detail.arg(describe(value.token), field.column), field.column);
}

QString Parser::columnSql(const FilterField &field) const
{
    QString quoted = field.column;
    // Embedded double quotes are doubled, and the prefix stays outside the quotes: column a"b with
    // prefix "e." gives e."a""b".
    quoted.replace(u'"', QStringLiteral("\"\""));
    return m_options.columnPrefix + QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString Parser::bind(const QVariant &value)
{
    // Placeholders are numbered by the count of bindings so far (:flt0, :flt1 with the default
    // prefix), so each stays unique within one filter.
    const QString placeholder =
        QLatin1Char(':') + m_options.paramPrefix + QString::number(m_result.bindings.size());
    m_result.bindings.append({placeholder, value});
    return placeholder;
}

} // namespace

FilterSql FilterParser::toSql(const QString &text, const FieldResolver &fields, const FilterOptions &options)
{
    // Each call builds a fresh Parser, so no state passes from one filter to the next.
    return Parser(text, fields, options).run();
}

} // namespace kodal::data
