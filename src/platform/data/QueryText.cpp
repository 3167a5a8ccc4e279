#include "platform/data/QueryText.h"

#include <QSet>

namespace kodal::data::detail {

// The names of the ":NAME" placeholders of a statement, outside quoted text, each once, in order.
QStringList placeholderNames(const QString &sql)
{
    QStringList names;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        if (c != QLatin1Char(':') || i + 1 >= sql.size())
            continue;
        const QChar n = sql.at(i + 1);
        if (!(n.isLetter() || n == QLatin1Char('_')) || (i > 0 && sql.at(i - 1) == QLatin1Char(':')))
            continue;
        qsizetype j = i + 1;
        while (j < sql.size() && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
            ++j;
        const QString name = sql.mid(i + 1, j - i - 1);
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
        i = j - 1;
    }
    return names;
}

// Where the last top-level ORDER BY of a statement starts (-1 when it has none).
qsizetype orderByPosition(const QString &sql)
{
    static const QRegularExpression orderBy(QStringLiteral("\\bORDER\\s+BY\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    qsizetype found = -1;
    auto it = orderBy.globalMatch(sql);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString before = sql.left(m.capturedStart());
        if (before.count(QLatin1Char('(')) == before.count(QLatin1Char(')')) &&
            before.count(QLatin1Char('\'')) % 2 == 0)
            found = m.capturedStart();
    }
    return found;
}

// The plain columns of an ORDER BY clause ("ORDER BY LastFirstName ASC, e.SSN"); expressions are left out.
QStringList orderColumns(const QString &orderBy)
{
    static const QRegularExpression head(QStringLiteral("^\\s*ORDER\\s+BY\\s+|\\s+(LIMIT|OFFSET)\\b.*$"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression column(
        QStringLiteral(
            "^\"?(?:\\w+\"?\\.\"?)?(\\w+)\"?(?:\\s+(?:ASC|DESC|COLLATE\\s+\\w+|NULLS\\s+(?:FIRST|LAST)))*$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (const QString &item : QString(orderBy).remove(head).split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = column.match(item.trimmed());
        if (m.hasMatch())
            names.append(m.captured(1));
    }
    return names;
}

// Statements that can be paged by key only with care: rows of several, grouped or limited ones.
const QRegularExpression &notPlainRows()
{
    static const QRegularExpression re(
        QStringLiteral("\\b(GROUP\\s+BY|DISTINCT|UNION|INTERSECT|EXCEPT|LIMIT|OFFSET)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// "SELECT * FROM <one table> ...": such rows can carry their row id, the cheapest tiebreaker of an order
// (every index of the table ends with it).
bool selectsWholeRows(const QString &text)
{
    static const QRegularExpression star(QStringLiteral("^\\s*SELECT\\s+\\*\\s+FROM\\s"),
                                         QRegularExpression::CaseInsensitiveOption);
    return star.match(text).hasMatch() && !text.contains(notPlainRows());
}

QList<ColumnDef> catalogColumns(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[^A-Za-z0-9_]+"));
    QSet<QString> words;
    for (const QString &word : text.split(separators, Qt::SkipEmptyParts))
        words.insert(word.toLower());
    QList<ColumnDef> columns;
    QSet<QString> seen;
    for (const TableDef &table : SchemaCatalog::instance().tables()) {
        if (!words.contains(table.name.toLower()))
            continue;
        for (const ColumnDef &c : table.columns) {
            if (!seen.contains(c.name.toLower())) {
                seen.insert(c.name.toLower());
                columns.append(c);
            }
        }
    }
    return columns;
}

} // namespace kodal::data::detail
