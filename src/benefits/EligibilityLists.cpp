/*
 * Builds the SQL of the five eligibility views and refills the EligibleList scratch table from
 * them. A view's statement is the shared column list, a FROM part chosen by fromPart and the
 * sort's ORDER BY; only the two views built on the eligibility join bind the four type and
 * pay-type constants. refillStatements turns the named placeholders into positional ones and
 * derives the count, clear, fill and status statements, which refillEligibleList then runs in that
 * order in one transaction.
 */
#include "benefits/EligibilityLists.h"

#include "platform/data/Database.h"
#include "platform/data/SqlCommand.h"

namespace kodal::benefits {

using data::SqlCommand;

namespace {

// Every column is qualified: Employee, Benefits and BenefitDetails share SSN, PlanID, PlanType, PlanName,
// HireDate and others, and SQLite refuses an ambiguous name rather than picking one. The comment names the
// scratch table, whose columns the list's are, so the engine reads Eligible as the date it is.
const QString kSelect =
    QStringLiteral("SELECT /* the columns of EligibleList */ (COALESCE(E.LastName, '') || ', ' || "
                   "COALESCE(E.FirstName, '')) AS EmployeeName, "
                   "E.HireDate AS HireDate, B.PlanType AS PlanType, B.PlanName AS PlanName, "
                   "date(E.HireDate, '+' || COALESCE(B.ProbationPeriod, 0) || ' days') AS Eligible, "
                   "E.EmployeeType AS EmployeeType, E.CurrentStatus AS CurrentStatus, "
                   "B.Employee_Only AS Employee_Only, B.Employee_Spouse AS Employee_Spouse, "
                   "B.Employee_Children AS Employee_Children, B.Employee_Family AS Employee_Family, "
                   "B.EOCost AS EOCost, B.ESCost AS ESCost, B.ECCost AS ECCost, B.EFCost AS EFCost, "
                   "B.EOFTPay AS EOFTPay, B.ESFTPay AS ESFTPay, B.ECFTPay AS ECFTPay, B.EFFTPay AS EFFTPay, "
                   "B.EOPTPay AS EOPTPay, B.ESPTPay AS ESPTPay, B.ECPTPay AS ECPTPay, B.EFPTPay AS EFPTPay, "
                   "E.SSN AS SSN, B.Plan_CostPeriod AS Plan_CostPeriod, B.PlanID AS PlanID");

// Each result row is an employee paired with a plan whose flag for the employee's type and pay
// type is 1; an employee of any other type or pay type joins no plan.
const QString kEligibleFrom =
    QStringLiteral("FROM Employee E INNER JOIN Benefits B ON "
                   "(E.EmployeeType = :FullTime AND (E.PayType = :Salaried AND B.FTSalaried = 1 "
                   "OR E.PayType = :Hourly AND B.FTHourly = 1)) "
                   "OR (E.EmployeeType = :PartTime AND (E.PayType = :Salaried AND B.PTSalaried = 1 "
                   "OR E.PayType = :Hourly AND B.PTHourly = 1))");

// The condition goes inside the ON parentheses, narrowing the join to matching election rows; an
// empty condition lists every election row.
QString electionsFrom(const QString &condition)
{
    return QStringLiteral("FROM Employee E JOIN BenefitDetails BD ON (BD.SSN = E.SSN%1) "
                          "JOIN Benefits B ON BD.PlanID = B.PlanID")
        .arg(condition);
}

QString fromPart(EligibilityView view)
{
    switch (view) {
    case EligibilityView::AllEligible:
        return kEligibleFrom;
    case EligibilityView::Assigned:
        return electionsFrom({});
    case EligibilityView::Unassigned:
        // Unassigned is the eligibility join minus the pairs that already have an election row for
        // the plan.
        return kEligibleFrom + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM BenefitDetails BD "
                                              "WHERE BD.SSN = E.SSN AND BD.PlanID = B.PlanID)");
    case EligibilityView::Waived:
        // Empty text is stored as NULL, so a waived date is any non-empty value.
        return electionsFrom(QStringLiteral(" AND COALESCE(BD.Waived, '') <> ''"));
    case EligibilityView::Cobra:
        return electionsFrom(QStringLiteral(" AND BD.COBRA = 1"));
    }
    // Reached only by a value outside the enum.
    return kEligibleFrom;
}

bool usesEligibility(EligibilityView view)
{
    // Only these views use kEligibleFrom and its placeholders; the election-based views get no
    // bindings.
    return view == EligibilityView::AllEligible || view == EligibilityView::Unassigned;
}

} // namespace

QStringList eligibilityColumns()
{
    return {QStringLiteral("EmployeeName"), QStringLiteral("HireDate"), QStringLiteral("PlanType"),
            QStringLiteral("PlanName"),     QStringLiteral("Eligible"), QStringLiteral("EmployeeType"),
            QStringLiteral("CurrentStatus")};
}

void EligibilitySort::headingClicked(const QString &fieldName)
{
    if (!eligibilityColumns().contains(fieldName))
        return;
    // From the starting order or an ascending one the click sorts descending, from a descending one
    // ascending.
    m_descending = m_field.isEmpty() || !m_descending;
    m_field = fieldName;
}

QString EligibilitySort::clause() const
{
    if (m_field.isEmpty())
        return QStringLiteral("ORDER BY EmployeeName, PlanType");
    // m_field is set only to a name from eligibilityColumns, so the clause never takes other text.
    return QStringLiteral("ORDER BY %1 %2").arg(m_field, m_descending ? u"DESC" : u"ASC");
}

EligibilityStatement eligibilityStatement(EligibilityView view, const EligibilitySort &sort)
{
    EligibilityStatement statement;
    // The column list, FROM part and order clause are joined with single spaces.
    statement.sql = kSelect + QLatin1Char(' ') + fromPart(view) + QLatin1Char(' ') + sort.clause();
    if (usesEligibility(view)) {
        statement.bindings = {{QStringLiteral("FullTime"), QStringLiteral("Full Time Regular")},
                              {QStringLiteral("PartTime"), QStringLiteral("Part Time Regular")},
                              {QStringLiteral("Salaried"), QStringLiteral("Salaried")},
                              {QStringLiteral("Hourly"), QStringLiteral("Hourly")}};
    }
    return statement;
}

RefillStatements refillStatements(EligibilityView view)
{
    const EligibilityStatement list = eligibilityStatement(view);
    RefillStatements statements;
    QString from = fromPart(view);
    // SqlCommand binds by position: each named placeholder becomes "?" with its value, in reading order.
    for (qsizetype at = from.indexOf(QLatin1Char(':')); at >= 0; at = from.indexOf(QLatin1Char(':'), at)) {
        qsizetype end = at + 1;
        while (end < from.size() && from.at(end).isLetter())
            ++end;
        const QString name = from.mid(at + 1, end - at - 1);
        for (const auto &[placeholder, value] : list.bindings) {
            if (placeholder == name)
                statements.values.append(value);
        }
        from.replace(at, end - at, QStringLiteral("?"));
        ++at;
    }
    // The count reads the same FROM as the fill, so it includes any repeated pair that the fill
    // then ignores.
    statements.count = QStringLiteral("SELECT COUNT(*) ") + from;
    statements.clear = QStringLiteral("DELETE FROM EligibleList");
    // A pair listed twice (two election rows of one plan under an old type or name) is kept once.
    statements.fill =
        QStringLiteral("INSERT OR IGNORE INTO EligibleList (EmployeeName, SSN, PlanID, PlanType, "
                       "PlanName, HireDate, Eligible, CurrentStatus) "
                       "SELECT (COALESCE(E.LastName, '') || ', ' || COALESCE(E.FirstName, '')), "
                       "E.SSN, B.PlanID, B.PlanType, B.PlanName, E.HireDate, "
                       "date(E.HireDate, '+' || COALESCE(B.ProbationPeriod, 0) || ' days'), "
                       "'Unassigned' ") +
        from;
    // The status of the latest election row of each pair; election rows without a plan are skipped.
    statements.statuses =
        QStringLiteral("UPDATE EligibleList SET CurrentStatus = ("
                       "SELECT CASE WHEN COALESCE(BD.Waived, '') <> '' THEN 'Waived' "
                       "WHEN BD.COBRA = 1 THEN 'COBRA' ELSE 'Assigned' END "
                       "FROM BenefitDetails BD WHERE BD.PlanID IS NOT NULL AND "
                       "BD.SSN = EligibleList.SSN AND BD.PlanID = EligibleList.PlanID "
                       "ORDER BY BD.rowid DESC LIMIT 1) "
                       "WHERE EXISTS (SELECT 1 FROM BenefitDetails BD WHERE BD.PlanID IS NOT NULL "
                       "AND BD.SSN = EligibleList.SSN AND BD.PlanID = EligibleList.PlanID)");
    return statements;
}

int refillEligibleList(data::Database &database, EligibilityView view)
{
    const RefillStatements statements = refillStatements(view);
    data::Transaction tx(database);
    const int rows = SqlCommand::scalar(database, statements.count, statements.values).toInt();
    // An empty view returns before any write, so the table keeps its earlier rows.
    if (rows == 0)
        return 0;
    // The old rows go first, so rows of a previous view cannot stay in the list.
    SqlCommand::exec(database, statements.clear);
    SqlCommand::exec(database, statements.fill, statements.values);
    SqlCommand::exec(database, statements.statuses);
    tx.commit();
    return rows;
}

} // namespace kodal::benefits
