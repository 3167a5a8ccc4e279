/*
 * Turns a report's data view into one SQL statement with its bound values. For a query view,
 * buildQuery runs a QueryBuilder whose build first resolves the view's tables against the
 * dictionary. It then lays out the columns, criteria, master link, filter and sort keys, and joins
 * the tables in the order listed. For an SQL view, wrapSqlView types the caller's result columns
 * from the dictionary and wraps the user's statement in an outer SELECT only when a filter or
 * master link applies. Both return the result column names and types in select order, with the
 * bindings.
 */
#include "platform/report/data/CriterionSql.h"
#include "platform/report/data/DatabaseDataProvider.h"
#include "platform/report/data/FieldValues.h"

#include "platform/data/FilterParser.h"
#include "platform/data/SqlCommand.h"

#include <algorithm>

namespace kodal::report {

using data::FieldType;

namespace {

QString quoted(const QString &name)
{
    return data::SqlCommand::quoted(name);
}

// The name shown for a field in criterion messages: its alias when it has one, else its field
// name.
QString labelOf(const DictionaryField &field)
{
    return field.alias.isEmpty() ? field.field : field.alias;
}

// All name matching in this file goes through this, so "orders" and "ORDERS" find the same table,
// field or column.
bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A column of the view's result: the name the components use, the field's SQL and its type.
struct Column
{
    // The AS name in the SELECT and the name that filters, link fields and fieldNames use.
    QString name;
    // For a query view, the quoted "Table"."Field"; for an SQL view, the quoted result column
    // name.
    QString sql;
    FieldType type = FieldType::Text;
};

// The conditions put around a statement, over the columns of its result: the dataset filter, and for an SQL
// view the link to its master row.
struct Outer
{
    QStringList conditions;
    SqlBindings bindings;
};

// The dataset filter over the named columns of a result; the resolver knows only those names, so a filter
// cannot reach anything else.
void addFilter(const DataView &view, const QList<Column> &columns, Outer &outer)
{
    // A blank or all-space filter adds nothing to `outer`.
    if (view.filter.trimmed().isEmpty())
        return;
    // A name that matches returns the column's own spelling, so the condition names the column as
    // the SELECT wrote it.
    const data::FieldResolver resolver = [&columns](const QString &name) -> std::optional<data::FilterField> {
        for (const Column &c : columns) {
            if (same(c.name, name))
                return data::FilterField{c.name, c.type};
        }
        return std::nullopt;
    };
    data::FilterOptions options;
    options.caseInsensitive = view.filterCaseInsensitive;
    try {
        const data::FilterSql filter = data::FilterParser::toSql(view.filter, resolver, options);
        // Bindings are added even when the parser gives no condition.
        if (!filter.condition.isEmpty())
            outer.conditions.append(filter.condition);
        outer.bindings += filter.bindings;
    } catch (const data::DatabaseError &e) {
        throw DataError(
            QStringLiteral("The filter of the view \"%1\" cannot be used: %2").arg(view.name, e.message()));
    }
}

// The type of an SQL view's column: the dictionary's type of the fields of that name, when they agree.
FieldType dictionaryType(const DataDictionary &dictionary, const QString &name)
{
    // For example, "Amount" typed Currency in one table and Float in another gives Text; a name in
    // no table also gives Text.
    const QList<DictionaryField> fields = dictionary.fieldsNamed(name);
    if (fields.isEmpty())
        return FieldType::Text;
    const FieldType type = fieldTypeOf(fields.first().dataType);
    for (const DictionaryField &f : fields) {
        if (fieldTypeOf(f.dataType) != type)
            return FieldType::Text;
    }
    return type;
}

// Each condition is wrapped in parentheses so that an OR inside one cannot bind across the AND:
// ["a OR b", "c"] gives "(a OR b) AND (c)".
QString joined(const QStringList &conditions)
{
    QStringList parts;
    for (const QString &c : conditions)
        parts.append(u'(' + c + u')');
    return parts.join(QStringLiteral(" AND "));
}

// Builds the SELECT of a query view. Every table and field name is looked up in the dictionary and written
// in the dictionary's spelling, quoted; values are bound.
class QueryBuilder
{
public:
    QueryBuilder(const DataView &view, const DataDictionary &dictionary)
        : m_view(view), m_dictionary(dictionary)
    {
    }

    // Fills m_tables, then m_columns, before anything that reads them is called.
    BuiltQuery build(const QVariantMap &masterValues);

private:
    QString table(const QString &name) const;
    const DictionaryField &field(const QString &table, const QString &name) const;
    QString columnSql(const DictionaryField &f) const { return quoted(f.table) + u'.' + quoted(f.field); }
    void addColumns();
    QString fromClause() const;
    QString joinClause(int index) const;
    QString joinCondition(const QString &table1, const QStringList &fields1, const QString &table2,
                          const QStringList &fields2, const QStringList &operators) const;
    QStringList criteria(SqlBindings &bindings) const;
    Column linkColumn(const QString &detailField) const;
    void addLink(const QVariantMap &masterValues, QStringList &conditions, SqlBindings &bindings) const;

    // References only: the builder must not outlive the view or the dictionary, which is why
    // buildQuery uses a temporary.
    const DataView &m_view;
    const DataDictionary &m_dictionary;
    // The view's tables in the dictionary's spelling, in the view's order; the first one is the
    // base of the FROM clause.
    QStringList m_tables;
    QList<Column> m_columns;
};

// Returns the spelling kept in m_tables, so "orders" becomes "Orders"; a table outside the view is
// refused even when it is in the dictionary.
QString QueryBuilder::table(const QString &name) const
{
    for (const QString &t : m_tables) {
        if (same(t, name))
            return t;
    }
    throw DataError(QStringLiteral("The table \"%1\" is not one of the tables of the view \"%2\".")
                        .arg(name, m_view.name));
}

// A field named without its table is looked for in the view's tables, in order.
const DictionaryField &QueryBuilder::field(const QString &tableName, const QString &name) const
{
    // The first table in m_tables that has a field of this name wins.
    if (tableName.isEmpty()) {
        for (const QString &t : m_tables) {
            if (const DictionaryField *f = m_dictionary.field(t, name))
                return *f;
        }
        throw DataError(
            QStringLiteral(
                "The field \"%1\" is not in the data dictionary for the tables of the view \"%2\".")
                .arg(name, m_view.name));
    }
    // A qualified name must name one of the view's tables, and that table must hold the field.
    const QString t = table(tableName);
    const DictionaryField *f = m_dictionary.field(t, name);
    if (!f)
        throw DataError(QStringLiteral("The field \"%1\" of the table \"%2\" is not in the data dictionary.")
                            .arg(name, t));
    return *f;
}

void QueryBuilder::addColumns()
{
    // With no fields listed, the view gets every selectable field of each table, table by table.
    QList<ViewField> fields = m_view.fields;
    if (fields.isEmpty()) {
        for (const QString &t : m_tables) {
            for (const DictionaryField &f : m_dictionary.fields(t)) {
                if (f.selectable)
                    fields.append({t, f.field, {}});
            }
        }
    }
    for (const ViewField &vf : fields) {
        const DictionaryField &f = field(vf.table, vf.field);
        QString name = vf.alias.isEmpty() ? f.field : vf.alias;
        const bool taken = std::any_of(m_columns.cbegin(), m_columns.cend(),
                                       [&](const Column &c) { return same(c.name, name); });
        // An explicit alias that clashes is refused rather than renamed.
        if (taken && !vf.alias.isEmpty())
            throw DataError(QStringLiteral("The name \"%1\" is given to two fields of the view \"%2\".")
                                .arg(name, m_view.name));
        // The same field name in two tables (the SSN of each) is told apart by its table.
        if (taken)
            name = f.table + u'.' + f.field;
        m_columns.append({name, columnSql(f), fieldTypeOf(f.dataType)});
    }
    // Reached when the view lists no fields and no table has a selectable one.
    if (m_columns.isEmpty())
        throw DataError(QStringLiteral("The view \"%1\" has no fields.").arg(m_view.name));
}

QString QueryBuilder::joinCondition(const QString &table1, const QStringList &fields1, const QString &table2,
                                    const QStringList &fields2, const QStringList &operators) const
{
    // The operator goes into the SQL text unbound, so only these six are accepted.
    static const QStringList allowed{"=", "<>", "<", "<=", ">", ">="};
    // The two field lists must be the same length and not empty.
    if (fields1.isEmpty() || fields1.size() != fields2.size())
        throw DataError(
            QStringLiteral("The join of \"%1\" and \"%2\" does not pair its fields.").arg(table1, table2));
    QStringList parts;
    for (int i = 0; i < fields1.size(); ++i) {
        // Operators may be fewer than the pairs; the rest are "=". With two pairs and ["<="], the
        // first pair gets "<=" and the second "=".
        const QString op = i < operators.size() ? operators.at(i) : QStringLiteral("=");
        if (!allowed.contains(op))
            throw DataError(QStringLiteral("The join of \"%1\" and \"%2\" has an unknown operator \"%3\".")
                                .arg(table1, table2, op));
        // Both sides go through field(), so each must be a dictionary field of a table in the
        // view.
        parts.append(columnSql(field(table1, fields1.at(i))) + u' ' + op + u' ' +
                     columnSql(field(table2, fields2.at(i))));
    }
    return parts.join(QStringLiteral(" AND "));
}

// The join of a table with one listed before it: the view's own, else the dictionary's. The first table
// keeps its rows through an outer join.
QString QueryBuilder::joinClause(int index) const
{
    const QString t = m_tables.at(index);
    // The view's own joins come first and match in either direction, against the earlier tables
    // nearest first; they pass no operators, so every pair is compared with "=".
    for (const ViewJoin &j : m_view.joins) {
        for (int before = index - 1; before >= 0; --before) {
            const QString other = m_tables.at(before);
            if ((same(j.leftTable, t) && same(j.rightTable, other)) ||
                (same(j.leftTable, other) && same(j.rightTable, t))) {
                // Only LeftOuter gives an outer join; any other kind is inner.
                const QString kind = j.kind == JoinKind::LeftOuter ? QStringLiteral("LEFT OUTER JOIN")
                                                                   : QStringLiteral("INNER JOIN");
                return QStringLiteral(" %1 %2 ON %3")
                    .arg(kind, quoted(t),
                         joinCondition(j.leftTable, j.leftFields, j.rightTable, j.rightFields, {}));
            }
        }
    }
    for (int before = index - 1; before >= 0; --before) {
        // A dictionary join type that contains "outer" or "left" in any case ("Left Outer",
        // "LEFT") gives an outer join; anything else gives an inner join.
        if (const DictionaryJoin *j = m_dictionary.join(t, m_tables.at(before))) {
            const bool outer = j->joinType.contains(QLatin1String("outer"), Qt::CaseInsensitive) ||
                               j->joinType.contains(QLatin1String("left"), Qt::CaseInsensitive);
            const QString kind = outer ? QStringLiteral("LEFT OUTER JOIN") : QStringLiteral("INNER JOIN");
            return QStringLiteral(" %1 %2 ON %3")
                .arg(kind, quoted(t),
                     joinCondition(j->table1, j->fields1, j->table2, j->fields2, j->operators));
        }
    }
    // Reached only when no join links this table to any earlier one, although the message names
    // only the table just before it.
    throw DataError(
        QStringLiteral("The tables \"%1\" and \"%2\" have no join.").arg(m_tables.at(index - 1), t));
}

QString QueryBuilder::fromClause() const
{
    QString from = QStringLiteral(" FROM ") + quoted(m_tables.first());
    // Index 0 is never passed to joinClause, which reads index - 1 when it reports an error.
    for (int i = 1; i < m_tables.size(); ++i)
        from += joinClause(i);
    return from;
}

QStringList QueryBuilder::criteria(SqlBindings &bindings) const
{
    QStringList conditions;
    // Each criterion gets its own placeholder base, ":c0", ":c1" and so on, so their bindings keep
    // distinct names.
    for (int i = 0; i < m_view.criteria.size(); ++i) {
        const SearchCriterion &c = m_view.criteria.at(i);
        const DictionaryField &f = field(c.table, c.field);
        const QString condition =
            criterionCondition(c, columnSql(f), fieldTypeOf(f.dataType.isEmpty() ? c.dataType : f.dataType),
                               labelOf(f), QStringLiteral(":c%1").arg(i), bindings);
        // A criterion that yields no condition is left out of the WHERE clause.
        if (!condition.isEmpty())
            conditions.append(condition);
    }
    return conditions;
}

// A detail field is a column of the view (by the name the components use), "Table.Field", or a field of one
// of the view's tables.
Column QueryBuilder::linkColumn(const QString &detailField) const
{
    // Result column names come first, so an alias or a renamed "Employees.SSN" column links by the
    // name the components see.
    for (const Column &c : m_columns) {
        if (same(c.name, detailField))
            return c;
    }
    const int dot = detailField.indexOf(u'.');
    QStringList candidates = m_tables;
    QString name = detailField;
    // Only a dot after the first character splits the name: "Orders.CustNo" looks up CustNo in
    // Orders only, and the column keeps the name "Orders.CustNo".
    if (dot > 0) {
        candidates = {table(detailField.left(dot))};
        name = detailField.mid(dot + 1);
    }
    for (const QString &t : candidates) {
        if (const DictionaryField *f = m_dictionary.field(t, name))
            return {detailField, columnSql(*f), fieldTypeOf(f->dataType)};
    }
    throw DataError(QStringLiteral("The link field \"%1\" is not a field of the view \"%2\".")
                        .arg(detailField, m_view.name));
}

void QueryBuilder::addLink(const QVariantMap &masterValues, QStringList &conditions,
                           SqlBindings &bindings) const
{
    // With no detail fields, or no master values (a view that is not run under a master row), no
    // link is added.
    if (m_view.detailFields.isEmpty() || masterValues.isEmpty())
        return;
    for (int i = 0; i < m_view.detailFields.size(); ++i) {
        const QString &detail = m_view.detailFields.at(i);
        // The master value must be keyed by exactly the detail field's text; QVariantMap lookup is
        // case-sensitive.
        if (!masterValues.contains(detail))
            throw DataError(
                QStringLiteral("The view \"%1\" has no master value for \"%2\".").arg(m_view.name, detail));
        // ":m0", ":m1" and so on, apart from the criteria's ":c" names.
        const QString name = QStringLiteral(":m%1").arg(i);
        conditions.append(linkColumn(detail).sql + QStringLiteral(" = ") + name);
        bindings.append({name, boundValue(masterValues.value(detail))});
    }
}

BuiltQuery QueryBuilder::build(const QVariantMap &masterValues)
{
    if (m_view.tables.isEmpty())
        throw DataError(QStringLiteral("The view \"%1\" names no table.").arg(m_view.name));
    // Each of the view's tables must be in the dictionary; it is kept in the dictionary's
    // spelling.
    const QStringList known = m_dictionary.tableNames();
    for (const QString &name : m_view.tables) {
        const auto it =
            std::find_if(known.cbegin(), known.cend(), [&](const QString &k) { return same(k, name); });
        if (it == known.cend())
            throw DataError(QStringLiteral("The table \"%1\" is not in the data dictionary.").arg(name));
        m_tables.append(*it);
    }
    addColumns();

    BuiltQuery query;
    QStringList select;
    for (const Column &c : m_columns) {
        select.append(c.sql + QStringLiteral(" AS ") + quoted(c.name));
        query.fieldNames.append(c.name);
        query.fieldTypes.append(c.type);
    }
    // Criteria and the master link share the inner WHERE; the filter is built separately because
    // it names result columns.
    QStringList conditions = criteria(query.bindings);
    addLink(masterValues, conditions, query.bindings);
    Outer outer;
    addFilter(m_view, m_columns, outer);

    // With a filter, which names the view's own columns, the statement stands inside the filtered one; the
    // sort keys then travel with each row as extra columns behind the view's.
    QStringList order;
    for (int i = 0; i < m_view.sort.size(); ++i) {
        const SortField &s = m_view.sort.at(i);
        QString key = columnSql(field(s.table, s.field));
        // Without a filter, the ORDER BY uses the table column itself. With a filter, sorting on
        // Orders.Date selects "Orders"."Date" AS "_key0" and orders by "_key0".
        if (!outer.conditions.isEmpty()) {
            select.append(key + QStringLiteral(" AS ") + quoted(QStringLiteral("_key%1").arg(i)));
            key = quoted(QStringLiteral("_key%1").arg(i));
        }
        order.append(key + (s.descending ? QStringLiteral(" DESC") : QString()));
    }
    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + fromClause();
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + joined(conditions);
    if (!outer.conditions.isEmpty()) {
        // The ORDER BY is added after the wrap, so it sorts the outer SELECT.
        sql = QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") WHERE ") + joined(outer.conditions);
        // The filter's bindings follow the inner ones.
        query.bindings += outer.bindings;
    }
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    query.sql = sql;
    return query;
}

} // namespace

BuiltQuery buildQuery(const DataView &view, const DataDictionary &dictionary, const QVariantMap &masterValues)
{
    // Only query views are built here; SQL views go through wrapSqlView.
    if (view.kind != DataViewKind::Query)
        throw DataError(
            QStringLiteral("The view \"%1\" is not built from the data dictionary.").arg(view.name));
    return QueryBuilder(view, dictionary).build(masterValues);
}

BuiltQuery wrapSqlView(const DataView &view, const QStringList &columns, const DataDictionary &dictionary,
                       const QVariantMap &masterValues)
{
    BuiltQuery query;
    QList<Column> result;
    for (const QString &name : columns) {
        // Each column is referred to by its quoted result name, and its type comes from the
        // dictionary fields of that name.
        result.append({name, quoted(name), dictionaryType(dictionary, name)});
        query.fieldNames.append(name);
        query.fieldTypes.append(result.last().type);
    }
    Outer outer;
    addFilter(view, result, outer);
    // The user's statement is never edited, so the link to the master row is made on the outer
    // query, over a result column.
    if (!view.detailFields.isEmpty() && !masterValues.isEmpty()) {
        for (int i = 0; i < view.detailFields.size(); ++i) {
            const QString &detail = view.detailFields.at(i);
            const auto it = std::find_if(result.cbegin(), result.cend(),
                                         [&](const Column &c) { return same(c.name, detail); });
            // A detail field must be one of the result columns and must have a master value;
            // otherwise the view cannot be linked.
            if (it == result.cend() || !masterValues.contains(detail))
                throw DataError(QStringLiteral("The link field \"%1\" is not a field of the view \"%2\".")
                                    .arg(detail, view.name));
            const QString name = QStringLiteral(":m%1").arg(i);
            outer.conditions.append(it->sql + QStringLiteral(" = ") + name);
            outer.bindings.append({name, boundValue(masterValues.value(detail))});
        }
    }
    // With its trailing semicolons and blanks removed, the statement can stand inside the outer
    // SELECT.
    query.sql = statementText(view.sql);
    if (!outer.conditions.isEmpty()) {
        // On lines of their own, so that a comment at the end of the user's text does not swallow the rest.
        query.sql = QStringLiteral("SELECT * FROM (\n") + query.sql + QStringLiteral("\n) WHERE ") +
                    joined(outer.conditions);
        // The bindings are set only here: a statement that is not wrapped gets none.
        query.bindings = outer.bindings;
    }
    return query;
}

} // namespace kodal::report
