#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace kodal::data {
class Database;
}

namespace kodal::benefits {

// The five lists of the eligibility window, in the order of its radio buttons.
enum class EligibilityView { AllEligible, Assigned, Unassigned, Waived, Cobra };

// The order of a list: by employee name and plan type until a heading is clicked; the first click sorts
// descending by its column and every further click, on any column, alternates ascending and descending by
// the column clicked. A change of view keeps the order.
class EligibilitySort
{
public:
    // Follows a click on the heading of the list column fieldName; a name that is no list column is ignored.
    void headingClicked(const QString &fieldName);
    // The ORDER BY clause; only list column names ever get into it.
    QString clause() const;
    QString field() const { return m_field; }
    bool isDescending() const { return m_descending; }

private:
    QString m_field; // empty: the starting order
    bool m_descending = false;
};

// The list columns the grid shows, in order (the further fields stay hidden; the elections window reads
// them).
QStringList eligibilityColumns();

// A list's statement: its text with named placeholders and their values (every constant is bound).
struct EligibilityStatement
{
    QString sql;
    QList<QPair<QString, QVariant>> bindings; // placeholder name without the colon, value
};

// The statement of a view in the given order. Eligibility is the employee's type and pay type against the
// plan's four flags: only full- and part-time regular employees, paid hourly or salaried, are ever eligible;
// the other views list every election row whatever the employee's type. The eligible date is the hire date
// plus the plan's probation period in days.
EligibilityStatement eligibilityStatement(EligibilityView view, const EligibilitySort &sort = {});

// The statements of a refill, in the order they run; `values` bind the "?" of count and fill, in order.
struct RefillStatements
{
    QString count;
    QString clear;
    QString fill;
    QString statuses;
    QVariantList values;
};
RefillStatements refillStatements(EligibilityView view);

// Refills the scratch table EligibleList with the rows of the view and each pair's election status
// ("Waived" when a waived date is set, else "COBRA" when COBRA is ticked, else "Assigned"; "Unassigned"
// without an election), in one transaction. An empty view leaves the table as it was. Returns the rows
// of the view. Throws DatabaseError with the table as it was.
int refillEligibleList(data::Database &database, EligibilityView view);

} // namespace kodal::benefits
