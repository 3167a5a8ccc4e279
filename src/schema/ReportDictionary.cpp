/*
 * Writes the report designer's data dictionary into a new database: one row in rbTable per listed
 * table, one row in rbField per column of those tables, and one row in rbJoin per join. The table
 * definitions come from catalog(), so columns and types follow the same declarations the database
 * is built from. kTables only chooses the tables, their order and their aliases. A field's alias
 * comes from fieldNames() if listed there; otherwise readable() builds it from the column's label
 * or name, and words() expands its abbreviations. A failed prepare or insert throws DatabaseError,
 * and rows written before it stay written.
 */
#include "schema/ReportDictionary.h"

#include "schema/KodalSchema.h"

#include "platform/data/DatabaseError.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace kodal::schema {

using data::ColumnDef;
using data::DatabaseError;
using data::FieldType;

namespace {

// A table named in kTables but absent from the catalog is skipped, without error, when the
// dictionary is written.
struct ReportTable
{
    const char *name;
    const char *alias;
};

// In the order the designer lists them.
const ReportTable kTables[] = {
    {"Employee", "Employees"},
    {"Organization", "Organization History"},
    {"Wages", "Wage History"},
    {"Incentives", "Incentives"},
    {"Reviews", "Reviews"},
    {"Reporting", "Incident Reports"},
    {"LeaveDetails", "Leave Taken"},
    {"Tallies", "Leave Balances"},
    {"TrainingDetails", "Training Completed"},
    {"Training", "Training Courses"},
    {"Education", "Education"},
    {"Licenses", "Licenses"},
    {"PropertyDetails", "Company Property Assigned"},
    {"BenefitDetails", "Benefit Enrolment"},
    {"Benefits", "Benefit Plans"},
    {"EligibleList", "Benefit Eligibility"},
    {"Locations", "Locations"},
    {"ApplicantsPerInfo", "Applicants"},
};

// fields names one column present in both tables; it is written as both FieldNames1 and
// FieldNames2.
struct ReportJoin
{
    const char *table1;
    const char *table2;
    const char *fields;
};

// Every employee detail table joins its employee on SSN; enrolments and eligibility also join their plan.
const ReportJoin kJoins[] = {
    {"Employee", "Organization", "SSN"},    {"Employee", "Wages", "SSN"},
    {"Employee", "Incentives", "SSN"},      {"Employee", "Reviews", "SSN"},
    {"Employee", "Reporting", "SSN"},       {"Employee", "LeaveDetails", "SSN"},
    {"Employee", "Tallies", "SSN"},         {"Employee", "TrainingDetails", "SSN"},
    {"Employee", "Education", "SSN"},       {"Employee", "Licenses", "SSN"},
    {"Employee", "PropertyDetails", "SSN"}, {"Employee", "BenefitDetails", "SSN"},
    {"Employee", "EligibleList", "SSN"},    {"Benefits", "BenefitDetails", "PlanID"},
    {"Benefits", "EligibleList", "PlanID"},
};

// Whole names users read, for the fields whose column name is too short to say it.
const QHash<QString, QString> &fieldNames()
{
    // Checked before the label or name. readable("DOB") stays "DOB" because a run of capitals
    // never breaks, so the whole name is given here.
    static const QHash<QString, QString> names{
        {QStringLiteral("DOB"), QStringLiteral("Date of Birth")},
        {QStringLiteral("Init"), QStringLiteral("Middle Initial")},
        {QStringLiteral("CityStateZip"), QStringLiteral("City, State, Zip")},
        {QStringLiteral("NumHours"), QStringLiteral("Hours")},
        {QStringLiteral("Qty"), QStringLiteral("Quantity")},
        {QStringLiteral("QtyRet"), QStringLiteral("Quantity Returned")},
        {QStringLiteral("AdjReason"), QStringLiteral("Adjustment Reason")},
        {QStringLiteral("EmpCopy"), QStringLiteral("Employee Copy")},
    };
    return names;
}

// Abbreviated words of column names as they are read out.
const QHash<QString, QString> &words()
{
    // Looked up per whole word after readable() splits a name, with case mattering. "FaxNo" gives
    // "Fax No." and "UseVacation" gives "Used Vacation", but "Notes" stays as it is.
    static const QHash<QString, QString> map{
        {QStringLiteral("Addr"), QStringLiteral("Address")},
        {QStringLiteral("Ph"), QStringLiteral("Phone")},
        {QStringLiteral("Ext"), QStringLiteral("Ext.")},
        {QStringLiteral("No"), QStringLiteral("No.")},
        {QStringLiteral("Cur"), QStringLiteral("Current")},
        {QStringLiteral("Use"), QStringLiteral("Used")},
        {QStringLiteral("Earn"), QStringLiteral("Earned")},
        {QStringLiteral("Max"), QStringLiteral("Maximum")},
        {QStringLiteral("Fld"), QStringLiteral("Field")},
        {QStringLiteral("Emp"), QStringLiteral("Employee")},
        {QStringLiteral("Bus"), QStringLiteral("Business")},
        {QStringLiteral("Pos"), QStringLiteral("Position")},
    };
    return map;
}

// "HireDate" -> "Hire Date", "EEOClass" -> "EEO Class", "EmailAddr1" -> "Email Address 1".
QString readable(const QString &name)
{
    QStringList parts;
    QString word;
    // One pass over the characters. A word ends before a capital that follows a lowercase letter
    // or a digit, before the last capital of a run when a lowercase letter follows it, and before
    // a digit that follows a letter. A digit after a word that is just "I" stays joined, so
    // "VerifiedI9" gives "Verified I9".
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const QChar previous = i > 0 ? name.at(i - 1) : QChar();
        const QChar following = i + 1 < name.size() ? name.at(i + 1) : QChar();
        const bool breaks = !word.isEmpty() &&
                            ((c.isUpper() && (previous.isLower() || previous.isDigit() ||
                                              (previous.isUpper() && following.isLower()))) ||
                             (c.isDigit() && previous.isLetter() && !(previous == u'I' && word.size() == 1)));
        // Underscores and spaces end a word and are dropped, so "Cobra_BeginDate" reads "Cobra
        // Begin Date".
        if (c == u'_' || c == u' ' || breaks) {
            if (!word.isEmpty())
                parts.append(word);
            word.clear();
            if (c == u'_' || c == u' ')
                continue;
        }
        word.append(c);
    }
    if (!word.isEmpty())
        parts.append(word);
    for (QString &part : parts)
        part = words().value(part, part);
    return parts.join(u' ');
}

QString alias(const ColumnDef &column)
{
    // Looked up by column name, so an entry in fieldNames() wins even over a label.
    if (const auto named = fieldNames().constFind(column.name); named != fieldNames().cend())
        return *named;
    return readable(column.label.isEmpty() ? column.name : column.label);
}

// SmallInt and AutoInc are both described as Integer. The return after the switch covers a value
// outside the listed cases.
QString dataType(FieldType type)
{
    switch (type) {
    case FieldType::Text:
        return QStringLiteral("String");
    case FieldType::Memo:
        return QStringLiteral("Memo");
    case FieldType::Date:
        return QStringLiteral("Date");
    case FieldType::Time:
        return QStringLiteral("Time");
    case FieldType::DateTime:
        return QStringLiteral("DateTime");
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc:
        return QStringLiteral("Integer");
    case FieldType::Float:
        return QStringLiteral("Float");
    case FieldType::Currency:
        return QStringLiteral("Currency");
    case FieldType::Boolean:
        return QStringLiteral("Boolean");
    case FieldType::Blob:
        return QStringLiteral("Blob");
    }
    return QStringLiteral("String");
}

// T and F are the same letters the field insert writes literally for AutoSearch and Mandatory.
QString flag(bool on)
{
    return on ? QStringLiteral("T") : QStringLiteral("F");
}

// Values bind by position, so their order must follow the placeholders. Each call rebinds the same
// prepared query for the next row.
void run(QSqlQuery &query, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        throw DatabaseError::fromSql(query.lastError(),
                                     QStringLiteral("The report data dictionary could not be written."));
}

QSqlQuery prepared(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        throw DatabaseError::fromSql(query.lastError(),
                                     QStringLiteral("The report data dictionary could not be written."));
    return query;
}

} // namespace

// All three statements are prepared before any row is written, so if one fails to prepare, nothing
// has been inserted.
void writeReportDictionary(QSqlDatabase &db)
{
    QSqlQuery tables =
        prepared(db, QStringLiteral("INSERT INTO rbTable (TableName, TableAlias) VALUES (?, ?)"));
    QSqlQuery fields = prepared(
        db,
        QStringLiteral("INSERT INTO rbField (TableName, FieldName, FieldAlias, Selectable, Searchable, "
                       "Sortable, DataType, AutoSearch, Mandatory) VALUES (?, ?, ?, ?, ?, ?, ?, 'F', 'F')"));
    QSqlQuery joins =
        prepared(db, QStringLiteral("INSERT INTO rbJoin (TableName1, TableName2, JoinType, "
                                    "FieldNames1, FieldNames2, Operators) VALUES (?, ?, 'Inner', "
                                    "?, ?, '=')"));
    for (const ReportTable &table : kTables) {
        const data::TableDef *def = catalog().table(QString::fromLatin1(table.name));
        if (!def)
            continue;
        run(tables, {def->name, QLatin1String(table.alias)});
        // Kept per table, so fields in two different tables may show the same name.
        QSet<QString> taken;
        for (const ColumnDef &column : def->columns) {
            // Two columns labelled alike (a history's date and its copy) keep their own names apart.
            QString shown = alias(column);
            // In Reviews, ReviewDate reads "Review Date", and the later Date column, passed
            // "Review Date", would read the same, so it falls back to "Date". Signature falls back
            // the same way after EmpCopy. The fallback name is not checked again.
            if (taken.contains(shown))
                shown = readable(column.name);
            taken.insert(shown);
            // Memo and Blob columns are neither searchable nor sortable. A Blob is also not
            // selectable, while a Memo is.
            const bool plain = column.type != FieldType::Memo && column.type != FieldType::Blob;
            run(fields, {def->name, column.name, shown, flag(column.type != FieldType::Blob), flag(plain),
                         flag(plain), dataType(column.type)});
        }
    }
    // Every join is written as an inner join on equality of the named field in both tables.
    for (const ReportJoin &join : kJoins)
        run(joins, {QLatin1String(join.table1), QLatin1String(join.table2), QLatin1String(join.fields),
                    QLatin1String(join.fields)});
}

} // namespace kodal::schema
