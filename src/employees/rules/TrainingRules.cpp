/*
 * Reads training types from the company Training table and fills a training-details row from the
 * type that its group and name select. firstColumn feeds the group and name lists.
 * findTrainingType first tries a case-insensitive match in the database, then falls back to
 * scanning every row with Qt's case folding. completeTrainingRow uses that lookup and renewalDate
 * to write the row's derived columns. It returns either no refusal or a DetailRefusal naming the
 * column the user must correct.
 */
#include "employees/rules/TrainingRules.h"

#include "employees/data/EmployeeDataModule.h"
#include "platform/data/RowReader.h"
#include "platform/data/Table.h"

namespace kodal::employees {

namespace {

// Collects column 0 of each row as text, in the query's own order. A NULL becomes an empty string
// through toString.
QStringList firstColumn(data::Database &db, const QString &sql, const QVariantList &values = {})
{
    QStringList list;
    data::RowReader rows(db, sql, values);
    while (rows.next())
        list.append(rows.value(0).toString());
    return list;
}

TrainingType typeOf(const data::RowReader &row)
{
    return TrainingType{row.value(u"GroupName").toString(),     row.value(u"TrainingName").toString(),
                        row.value(u"RequiredHours").toDouble(), row.value(u"EmployeePay").toDouble(),
                        row.value(u"EmployerPay").toDouble(),   row.value(u"RenewPeriod").toInt()};
}

// Wraps a name in double quotes for the refusal notes. Quotes inside the name are left as they
// are.
QString quotedName(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

QStringList trainingGroups(data::Database &db)
{
    // Types with a NULL or empty group are left out, and DISTINCT lists each remaining group once.
    return firstColumn(db,
                       QStringLiteral("SELECT DISTINCT GroupName FROM Training "
                                      "WHERE GroupName IS NOT NULL AND GroupName <> '' ORDER BY GroupName"));
}

QStringList trainingNames(data::Database &db, const QString &groupName)
{
    return firstColumn(
        db,
        QStringLiteral("SELECT TrainingName FROM Training WHERE GroupName = ? COLLATE NOCASE "
                       "AND TrainingName IS NOT NULL AND TrainingName <> '' ORDER BY TrainingName"),
        {groupName});
}

std::optional<TrainingType> findTrainingType(data::Database &db, const QString &groupName,
                                             const QString &trainingName)
{
    // Either name empty: nothing is looked up.
    if (groupName.isEmpty() || trainingName.isEmpty())
        return std::nullopt;
    const QString columns = QStringLiteral("SELECT GroupName, TrainingName, RequiredHours, EmployeePay, "
                                           "EmployerPay, RenewPeriod FROM Training ");
    // The database folds only the letters A to Z; the few types whose names differ beyond that are
    // compared here.
    data::RowReader rows(db,
                         columns +
                             QStringLiteral("WHERE GroupName = ? COLLATE NOCASE AND TrainingName = ? "
                                            "COLLATE NOCASE ORDER BY (GroupName = ?) + (TrainingName = ?) "
                                            "DESC, rowid LIMIT 1"),
                         {groupName, trainingName, groupName, trainingName});
    // The ORDER BY adds two terms that are each 0 or 1. A row spelled exactly in both names scores
    // 2 and beats a row exact in one name (1) or a case-only match (0); rowid decides among equal
    // scores.
    if (rows.next())
        return typeOf(rows);
    // The fallback reads the whole table in rowid order and takes the first row that QString's
    // case-insensitive compare accepts, folding letters such as "É" and "é" alike. An exact
    // spelling gets no preference here.
    data::RowReader all(db, columns + QStringLiteral("ORDER BY rowid"));
    while (all.next()) {
        if (all.value(u"GroupName").toString().compare(groupName, Qt::CaseInsensitive) == 0 &&
            all.value(u"TrainingName").toString().compare(trainingName, Qt::CaseInsensitive) == 0)
            return typeOf(all);
    }
    return std::nullopt;
}

QDate renewalDate(const QDate &completion, int months)
{
    // Either case yields a null QDate, which completeTrainingRow stores as an empty RenewalDate.
    if (!completion.isValid() || months <= 0)
        return {};
    // The months are widened before the multiply and the division is integer. 3 months gives 183 /
    // 2 = 91 days, and 6 months gives 366 / 2 = 183 days.
    return completion.addDays(qint64(months) * 61 / 2);
}

Refusal completeTrainingRow(EmployeeDataModule &module)
{
    data::Table &row = *module.tTrainingDetails;
    const QString group = row.fieldByName(u"GroupName")->asString();
    const QString name = row.fieldByName(u"TrainingName")->asString();
    const std::optional<TrainingType> type = findTrainingType(*module.Database1, group, name);
    // The refusal picks its column as follows. An empty group, or a group for which trainingNames
    // finds no name, points at GroupName. A known group points at TrainingName. A group whose
    // types all have empty names also counts as unknown.
    if (!type) {
        // Another row's figures would be wrong for this one: the user chooses the type again.
        if (group.isEmpty())
            return DetailRefusal{QStringLiteral("Please choose a training group."),
                                 QStringLiteral("GroupName")};
        if (trainingNames(*module.Database1, group).isEmpty())
            return DetailRefusal{QStringLiteral("The training group %1 is not in the list of training types."
                                                "\r\nPlease choose a group from the list.")
                                     .arg(quotedName(group)),
                                 QStringLiteral("GroupName")};
        return DetailRefusal{QStringLiteral("The training %1 of the group %2 is not in the list of training "
                                            "types.\r\nPlease choose a training name from the list.")
                                 .arg(quotedName(name), quotedName(group)),
                             QStringLiteral("TrainingName")};
    }
    // Every write below follows a successful lookup, so the early returns above are what leave a
    // refused row as it was entered.
    row.fieldByName(u"GroupName")->setValue(type->groupName);
    row.fieldByName(u"TrainingName")->setValue(type->trainingName);
    // The renewal date follows the completion date on the row at this Apply. A row without a
    // completion date, or a type that is not renewed, gets its RenewalDate cleared even if one was
    // stored.
    const QDate renewal = renewalDate(row.fieldByName(u"CompletionDate")->asDate(), type->renewPeriod);
    row.fieldByName(u"RenewalDate")->setValue(renewal.isValid() ? QVariant(renewal) : QVariant());
    row.fieldByName(u"EmployeePay")->setValue(type->employeePay);
    row.fieldByName(u"EmployerPay")->setValue(type->employerPay);
    data::Field *hours = row.fieldByName(u"NumHours");
    // Hours of 0 or less take the type's required hours. The negated comparison is also true for
    // NaN, so such a value is replaced too.
    if (!(hours->asFloat() > 0))
        hours->setValue(type->requiredHours);
    return std::nullopt;
}

} // namespace kodal::employees
