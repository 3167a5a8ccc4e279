/*
 * Turns an error the database raised during a save into words for the user. The constraint text is
 * read for the columns it names, and each column is looked up as a field of the row to give its
 * label and value. When the text names no constraint, or any column is not a field of the row, a
 * general sentence is used instead. The database's own text always follows as a detail line,
 * except for a lock error, which is returned as it is.
 */
#include "platform/data/ErrorWords.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"

#include <QRegularExpression>
#include <QStringList>

namespace kodal::data {

namespace {

// The columns SQLite names in "UNIQUE constraint failed: Employee.SSN, Employee.PlanID" (and its NOT NULL
// form), without their table.
QStringList failedColumns(const QString &text, QStringView constraint)
{
    // Compiled once and shared by every call; group 1 is the constraint kind and group 2 is the
    // comma-separated list of qualified columns.
    static const QRegularExpression failed(
        QStringLiteral("(UNIQUE|NOT NULL) constraint failed: ([\\w.]+(?:, [\\w.]+)*)"));
    const QRegularExpressionMatch match = failed.match(text);
    if (!match.hasMatch() || match.captured(1) != constraint)
        return {};
    QStringList columns;
    for (const QString &qualified : match.captured(2).split(QStringLiteral(", ")))
        columns.append(qualified.section(u'.', -1));
    return columns;
}

QString withArticle(const QString &noun)
{
    // Chosen by the first letter only: "employee" gives "An employee" and "manager" gives "A
    // manager".
    const bool vowel = !noun.isEmpty() && QStringLiteral("aeiouAEIOU").contains(noun.front());
    return (vowel ? QStringLiteral("An ") : QStringLiteral("A ")) + noun;
}

// "SSN 123-45-6789 and Plan ID 4": each column by its label and the row's value.
QString namedValues(const Dataset &row, const QStringList &columns)
{
    QStringList parts;
    for (const QString &column : columns) {
        const Field *f = row.findField(column);
        // One unknown column empties the whole result, so the caller falls back to its general
        // sentence rather than naming only some of the columns.
        if (!f)
            return {};
        const QString value = f->displayText();
        // A blank value reads as "an empty SSN" rather than leaving a dangling label.
        parts.append(value.isEmpty() ? QStringLiteral("an empty ") + f->displayLabel()
                                     : f->displayLabel() + u' ' + value);
    }
    return parts.join(QStringLiteral(" and "));
}

QString fieldLabels(const Dataset &row, const QStringList &columns)
{
    QStringList labels;
    for (const QString &column : columns) {
        const Field *f = row.findField(column);
        if (!f)
            return {};
        labels.append(f->displayLabel());
    }
    return labels.join(QStringLiteral(" and "));
}

} // namespace

QString errorDetail(const QString &databaseText)
{
    // Two line breaks leave a blank line between the program's words and the database's text.
    return QStringLiteral("\r\n\r\nDetail: ") + databaseText;
}

QString describeSaveError(const DatabaseError &error, const Dataset &row, const QString &record)
{
    const QString &text = error.message();
    // A lock held by another copy of the program is told in words already.
    if (error.kind() == DatabaseError::Kind::Locked)
        return text;
    QString words;
    // The UNIQUE form is tried first; the NOT NULL form is tried only when the text holds no
    // UNIQUE match.
    if (const QStringList keys = failedColumns(text, u"UNIQUE"); !keys.isEmpty()) {
        if (const QString values = namedValues(row, keys); !values.isEmpty())
            words = withArticle(record) + QStringLiteral(" with ") + values + QStringLiteral(" already exists.");
    } else if (const QStringList missing = failedColumns(text, u"NOT NULL"); !missing.isEmpty()) {
        if (const QString labels = fieldLabels(row, missing); !labels.isEmpty())
            words = QStringLiteral("The ") + record + QStringLiteral("'s ") + labels +
                    QStringLiteral(" must be filled in.");
    }
    if (words.isEmpty())
        words = QStringLiteral("The ") + record + QStringLiteral(" could not be saved.");
    return words + errorDetail(text);
}

} // namespace kodal::data
