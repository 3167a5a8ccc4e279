#pragma once

// The words, numbers, texts, field names and symbols of an expression, read one at a time as the parser asks.
// Internal to the engine library.
#include <QString>
#include <QVariant>

namespace kodal::report::expression {

enum class TokenKind { End, Number, Text, Word, Bracketed, Symbol, Invalid };

struct Token
{
    TokenKind kind = TokenKind::End;
    int position = 1; // 1-based
    QString raw;      // as written, for messages
    QString text;     // a word, a field name without brackets, a text without quotes, a symbol
    QVariant number;
};

// A parse fault: "The expression is not valid at position n: detail".
[[noreturn]] void refuse(int position, const QString &detail);

class Lexer
{
public:
    explicit Lexer(const QString &text) : m_text(text) {}
    Token next();

private:
    Token make(TokenKind kind, qsizetype start);
    Token number(qsizetype start);
    Token quoted(qsizetype start);
    Token bracketed(qsizetype start);
    Token symbol(qsizetype start);

    const QString &m_text;
    qsizetype m_pos = 0;
};

} // namespace kodal::report::expression
