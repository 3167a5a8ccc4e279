/*
 * Builds and reads the per-user restriction text clause by clause, and reads and writes it in the
 * user-information table with plain SQL; store updates the user's row and inserts one only when
 * the update changed none, inside one transaction.
 */
#include "company/RecordRestriction.h"

#include "platform/data/Database.h"
#include "platform/data/SqlCommand.h"

namespace kodal::company::restriction {

using data::SqlCommand;

namespace {

const QString kJoin = QStringLiteral(" and ");

// With doubled set, a quote in the name is doubled: "Men's Wear" gives "(Department <> 'Men''s
// Wear')".
QString clause(QString department, bool doubled)
{
    if (doubled)
        department.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("(Department <> '%1')").arg(department);
}

// Whether the clause stands in the text as a whole clause: at the start or after " and ", and at the end or
// before " and ".
bool hasWholeClause(const QString &text, const QString &wanted)
{
    // Every occurrence is tried, not just the first. In "(Department <> 'A') and (Department <>
    // 'B')" the clause for B is found at 24, right after " and ", and ends at 43, the end of the
    // text, so it counts as whole.
    for (qsizetype at = text.indexOf(wanted); at >= 0; at = text.indexOf(wanted, at + 1)) {
        const bool starts = at == 0 || text.mid(0, at).endsWith(kJoin);
        const qsizetype end = at + wanted.size();
        const bool ends = end == text.size() || QStringView(text).mid(end).startsWith(kJoin);
        if (starts && ends)
            return true;
    }
    return false;
}

} // namespace

QString text(const QStringList &hiddenDepartments)
{
    QStringList clauses;
    for (const QString &department : hiddenDepartments)
        clauses << clause(department, true);
    return clauses.join(kJoin);
}

bool hides(const QString &stored, const QString &department)
{
    // Surrounding spaces are ignored, and a blank stored text hides nothing.
    const QString trimmed = stored.trimmed();
    if (trimmed.isEmpty())
        return false;
    // The undoubled form is tried only when the name has a quote, since otherwise both forms are
    // the same text.
    return hasWholeClause(trimmed, clause(department, true)) ||
           (department.contains(QLatin1Char('\'')) && hasWholeClause(trimmed, clause(department, false)));
}

QStringList departments(data::Database &database)
{
    QStringList result;
    for (const QVariantHash &row : SqlCommand::rows(
             database, QStringLiteral("SELECT DISTINCT COALESCE(Department, '') AS Department FROM Employee "
                                      "ORDER BY 1")))
        result << row.value(QStringLiteral("Department")).toString();
    return result;
}

QString stored(data::Database &database, int userId, const QString &appKey)
{
    return SqlCommand::scalar(
               database,
               QStringLiteral("SELECT ADDITIONAL_INFO FROM Ucs_userinfo WHERE USER_ID = ? AND APP_KEY = ?"),
               {userId, appKey})
        .toString();
}

void store(data::Database &database, int userId, const QString &appKey, const QString &text)
{
    data::Transaction tx(database);
    // An empty text is written as NULL rather than as an empty string.
    const QVariant value = text.isEmpty() ? QVariant() : QVariant(text);
    const int changed = SqlCommand::exec(
        database,
        QStringLiteral("UPDATE Ucs_userinfo SET ADDITIONAL_INFO = ? WHERE USER_ID = ? AND APP_KEY = ?"),
        {value, userId, appKey});
    // No changed row means the user has no row for this key yet, so one is inserted; the commit
    // comes only after both statements.
    if (changed == 0) {
        SqlCommand::exec(
            database,
            QStringLiteral("INSERT INTO Ucs_userinfo (APP_KEY, USER_ID, ADDITIONAL_INFO) VALUES (?, ?, ?)"),
            {appKey, userId, value});
    }
    tx.commit();
}

} // namespace kodal::company::restriction
