/*
 * Splits a filter text into tokens on demand. Each next() call skips blanks and picks word,
 * string, name or symbol by the first character, and each of these sets m_pos past what it read.
 * word and symbol share numberEnd to measure a numeric literal. Every fault goes through fail,
 * which turns the 0-based offset into the 1-based position of FilterError. The lexer keeps only a
 * reference to the text, so the text must outlive it.
 */
#include "platform/data/FilterLexer.h"

#include "platform/data/FilterParser.h"

namespace kodal::data::filter {

void fail(qsizetype pos, const QString &detail, const QString &fieldName)
{
    const QString position = QString::number(pos + 1);
    throw FilterError(int(pos + 1),
                      QStringLiteral("The filter text is not valid at position %1: %2").arg(position, detail),
                      fieldName);
}

bool isAsciiDigit(QChar c)
{
    // Only ASCII 0-9 counts here. QChar::isDigit also takes the digits of other scripts, which may
    // form words but never numbers.
    return c >= u'0' && c <= u'9';
}
bool isWordChar(QChar c)
{
    return c.isLetter() || c.isDigit() || c == u'_';
}

Token Lexer::make(TokenKind kind, qsizetype start, qsizetype end, QString text) const
{
    return Token{kind, std::move(text), m_text.mid(start, end - start), start};
}

Token Lexer::next()
{
    while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
        ++m_pos;
    const qsizetype start = m_pos;
    // At the end the token's position is the text's length, one past the last character, so
    // messages report length + 1.
    if (start >= m_text.size())
        return Token{TokenKind::End, {}, {}, start};
    const QChar c = m_text.at(start);
    // A sign or a leading '.' is not a word character, so "-12" and ".5" are read by symbol.
    if (isWordChar(c))
        return word(start);
    if (c == u'\'')
        return string(start);
    if (c == u'[')
        return name(start);
    return symbol(start);
}

// Optional sign, digits, optional decimals ("-12", "3.5", ".5"); returns start when there is no number.
qsizetype Lexer::numberEnd(qsizetype start) const
{
    const qsizetype size = m_text.size();
    qsizetype i = start;
    if (i < size && (m_text.at(i) == u'+' || m_text.at(i) == u'-'))
        ++i;
    const qsizetype digits = i;
    while (i < size && isAsciiDigit(m_text.at(i)))
        ++i;
    const bool whole = i > digits;
    // A point counts only when a digit follows it. In "3." the number ends at 3, and the lone
    // point then fails in symbol.
    if (i + 1 < size && m_text.at(i) == u'.' && isAsciiDigit(m_text.at(i + 1))) {
        i += 2;
        while (i < size && isAsciiDigit(m_text.at(i)))
            ++i;
    } else if (!whole) {
        return start;
    }
    return i;
}

// A run of letters, digits and underscores is a number when it is all digits, else a word (a field name such
// as "Address2" or "401K", or a keyword).
Token Lexer::word(qsizetype start)
{
    qsizetype end = start;
    bool allDigits = true;
    while (end < m_text.size() && isWordChar(m_text.at(end))) {
        allDigits = allDigits && isAsciiDigit(m_text.at(end));
        ++end;
    }
    // For a digit run, numberEnd may reach past the run: in "12.5" the run stops at the point, and
    // the number takes ".5" as well. A mixed run such as "12abc" stays a word.
    if (allDigits)
        end = numberEnd(start);
    m_pos = end;
    return make(allDigits ? TokenKind::Number : TokenKind::Word, start, end, m_text.mid(start, end - start));
}

Token Lexer::string(qsizetype start)
{
    // Empty but not null: a null QString is bound as NULL, which would make "Name > ''" unknown on every row.
    QString value = QStringLiteral("");
    qsizetype i = start + 1;
    while (i < m_text.size()) {
        const QChar c = m_text.at(i);
        if (c == u'\'') {
            // A doubled quote inside stands for one quote, so 'O''Brien' gives O'Brien.
            if (i + 1 < m_text.size() && m_text.at(i + 1) == u'\'') {
                value += c;
                i += 2;
                continue;
            }
            m_pos = i + 1;
            return make(TokenKind::String, start, m_pos, value);
        }
        value += c;
        ++i;
    }
    // The fault points at the opening quote, not at the end of the text.
    fail(start, QStringLiteral("the quoted text that starts here is not closed; a closing ' is missing."));
}

Token Lexer::name(qsizetype start)
{
    // The first ] closes the name, so a name cannot hold ]. "[ Last Name ]" gives "Last Name".
    const qsizetype close = m_text.indexOf(u']', start + 1);
    if (close < 0)
        fail(start, QStringLiteral("the field name in brackets is not closed; a closing ] is missing."));
    const QString fieldName = m_text.mid(start + 1, close - start - 1).trimmed();
    if (fieldName.isEmpty())
        fail(start, QStringLiteral("a field name was expected between [ and ]."));
    m_pos = close + 1;
    return make(TokenKind::Name, start, m_pos, fieldName);
}

Token Lexer::symbol(qsizetype start)
{
    const QChar c = m_text.at(start);
    const QChar following = start + 1 < m_text.size() ? m_text.at(start + 1) : QChar();
    qsizetype end = start + 1;
    TokenKind kind = TokenKind::Operator;
    if (c == u'(' || c == u')') {
        kind = c == u'(' ? TokenKind::Open : TokenKind::Close;
    } else if ((c == u'<' && (following == u'>' || following == u'=')) || (c == u'>' && following == u'=')) {
        end = start + 2;
    } else if (c != u'=' && c != u'<' && c != u'>') {
        // Any other character must start a signed or decimal number such as "-3", "+2" or ".5". A
        // lone sign gives no number and fails below.
        end = numberEnd(start);
        if (end == start) {
            if (c == u'"')
                fail(start, QStringLiteral(
                                "text values are written in single quotes ('Sales'), not double quotes."));
            if (c == u'!' && following == u'=')
                fail(start, QStringLiteral("\"is not equal to\" is written <>."));
            fail(start, QStringLiteral("the character '%1' cannot be used here.").arg(c));
        }
        kind = TokenKind::Number;
    }
    m_pos = end;
    return make(kind, start, end, m_text.mid(start, end - start));
}

} // namespace kodal::data::filter
