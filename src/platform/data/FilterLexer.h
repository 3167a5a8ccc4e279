#pragma once

#include <QString>

// The filter grammar's tokens, read one at a time: the first half of the filter parser, kept apart so each
// half stays short. Nothing outside the parser uses it.
namespace kodal::data::filter {

enum class TokenKind { End, Word, Name, String, Number, Operator, Open, Close };

struct Token
{
    TokenKind kind = TokenKind::End;
    QString text;      // a word, name or number as written; a string without its quotes; the operator
    QString raw;       // as written in the filter text, for messages
    qsizetype pos = 0; // 0-based
};

// Throws the FilterError for a fault at a 0-based position of the filter text.
[[noreturn]] void fail(qsizetype pos, const QString &detail, const QString &fieldName = {});
bool isAsciiDigit(QChar c);
bool isWordChar(QChar c);

// Reads tokens one at a time, so an error early in the text is reported before one further on.
class Lexer
{
public:
    explicit Lexer(const QString &text) : m_text(text) {}

    Token next();

private:
    Token make(TokenKind kind, qsizetype start, qsizetype end, QString text) const;
    qsizetype numberEnd(qsizetype start) const;
    Token word(qsizetype start);
    Token string(qsizetype start);
    Token name(qsizetype start);
    Token symbol(qsizetype start);

    const QString &m_text;
    qsizetype m_pos = 0;
};

} // namespace kodal::data::filter
