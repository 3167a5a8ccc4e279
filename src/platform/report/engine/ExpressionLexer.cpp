/*
 * Splits expression text into tokens on demand. Each next() call skips white space, then reads one
 * number, quoted text, bracketed field name, word or symbol, and records its 1-based start
 * position. The lexer keeps a reference to the text, so the text must outlive it; between calls
 * the lexer keeps only its read position. Faults go through refuse(), which throws ExpressionError
 * and writes the position into the message as well.
 */
#include "platform/report/engine/ExpressionLexer.h"

#include "platform/report/engine/Expression.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace kodal::report::expression {

void refuse(int position, const QString &detail)
{
    throw ExpressionError(
        position, QStringLiteral("The expression is not valid at position %1: %2").arg(position).arg(detail));
}

// raw is what lies between start and the current read position, so each reader must advance m_pos
// before calling make. Quoted and bracketed tokens then replace text with their inner content.
Token Lexer::make(TokenKind kind, qsizetype start)
{
    Token token;
    token.kind = kind;
    token.position = int(start + 1);
    token.raw = m_text.mid(start, m_pos - start);
    token.text = token.raw;
    return token;
}

Token Lexer::next()
{
    while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
        ++m_pos;
    const qsizetype start = m_pos;
    if (m_pos >= m_text.size())
        return make(TokenKind::End, start);
    const QChar c = m_text.at(m_pos);
    // A leading point starts a number only before a digit, so .5 is a number while Employee.Name
    // keeps '.' as a symbol.
    const bool pointThenDigit =
        c == QLatin1Char('.') && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1).isDigit();
    // Only ASCII digits start a number. Other digit characters are not letters either, so they
    // fall to symbol() and come back Invalid.
    if ((c.isDigit() && c.unicode() < 128) || pointThenDigit)
        return number(start);
    if (c == QLatin1Char('\''))
        return quoted(start);
    if (c == QLatin1Char('['))
        return bracketed(start);
    if (c.isLetter() || c == QLatin1Char('_')) {
        while (m_pos < m_text.size() && (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == u'_'))
            ++m_pos;
        return make(TokenKind::Word, start);
    }
    return symbol(start);
}

Token Lexer::number(qsizetype start)
{
    // Anchored at start. '12.' reads as 12 followed by a '.' symbol because a fraction needs a
    // digit after the point, and '1e' reads as 1 followed by the word e.
    static const QRegularExpression pattern(QStringLiteral("\\d*(\\.\\d+)?([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = pattern.match(m_text, start, QRegularExpression::NormalMatch,
                                                        QRegularExpression::AnchorAtOffsetMatchOption);
    m_pos = start + match.capturedLength();
    Token token = make(TokenKind::Number, start);
    bool whole = false;
    // Digits that fit a qlonglong stay whole, so 12 gives 12. A fraction, an exponent or an
    // over-long digit run becomes a double, and an infinite result such as 1e999 is refused.
    const qlonglong integer = token.raw.toLongLong(&whole);
    if (whole) {
        token.number = integer;
        return token;
    }
    bool read = false;
    const double value = token.raw.toDouble(&read);
    if (!read || !std::isfinite(value))
        refuse(token.position, QStringLiteral("the number %1 is too large.").arg(token.raw));
    token.number = value;
    return token;
}

Token Lexer::quoted(qsizetype start)
{
    QString text = QStringLiteral(""); // '' is empty text, never Null
    ++m_pos;
    for (;;) {
        if (m_pos >= m_text.size())
            refuse(int(start + 1),
                   QStringLiteral("expected a closing quote (') for the text that starts here."));
        const QChar c = m_text.at(m_pos++);
        if (c != QLatin1Char('\'')) {
            text += c;
        } else if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('\'')) {
            text += c;
            ++m_pos;
        } else {
            break;
        }
    }
    Token token = make(TokenKind::Text, start);
    token.text = text;
    return token;
}

Token Lexer::bracketed(qsizetype start)
{
    // The first ']' ends the name, so a field name cannot contain ']'. The name is trimmed, so [
    // Last Name ] gives Last Name.
    const qsizetype close = m_text.indexOf(QLatin1Char(']'), start + 1);
    if (close < 0)
        refuse(int(start + 1), QStringLiteral("expected ']' to close the field name that starts here."));
    const QString name = m_text.mid(start + 1, close - start - 1).trimmed();
    if (name.isEmpty())
        refuse(int(start + 1), QStringLiteral("expected a field name between [ and ]."));
    m_pos = close + 1;
    Token token = make(TokenKind::Bracketed, start);
    token.text = name;
    return token;
}

Token Lexer::symbol(qsizetype start)
{
    static const QStringList twoCharacters{QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
    static const QString oneCharacter = QStringLiteral("(),.+-*/&=<>");
    const QString pair = m_text.mid(start, 2);
    // Two-character operators are tried first, so <= is one token, not < followed by =.
    if (twoCharacters.contains(pair)) {
        m_pos += 2;
        return make(TokenKind::Symbol, start);
    }
    ++m_pos;
    // Any other character is consumed as a one-character Invalid token, which the parser rejects
    // wherever it expected something else.
    return make(oneCharacter.contains(m_text.at(start)) ? TokenKind::Symbol : TokenKind::Invalid, start);
}

} // namespace kodal::report::expression
