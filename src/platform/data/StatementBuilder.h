#pragma once

#include "platform/data/SchemaCatalog.h"

#include <QString>
#include <QStringList>

namespace kodal::data {

class UpdateSql;

// The statements of one catalog table, derived from its declaration, so that every part of the program
// (tables, queries, the data module, the sample generator, the benchmarks) writes a table the same way.
// Identifiers are quoted (several column names are words SQL reserves); every value is a named parameter:
// ":FIELD" for a row's new value and ":OLD_FIELD" for the value it had when read, as an update object
// expects. A caller may bind by name, or by position in the order the parameters appear.
class StatementBuilder
{
public:
    // The row id stands for the key of a table that declares none.
    static constexpr QLatin1StringView rowIdParameter{":OLD_kodal_rowid"};

    // The builder refers to the table: it must outlive the builder (a catalog's tables do).
    explicit StatementBuilder(const TableDef &table) : m_table(&table) {}
    explicit StatementBuilder(TableDef &&) = delete;
    // The table of the installed catalog that a name or file name ("Wages.DB") names. Throws DatabaseError
    // (NotFound) when there is none.
    explicit StatementBuilder(QStringView nameOrFile);

    static QString quoted(QStringView identifier);
    static QString parameter(QStringView column) { return QLatin1Char(':') + column.toString(); }
    static QString oldParameter(QStringView column) { return QLatin1String(":OLD_") + column.toString(); }

    const TableDef &table() const { return *m_table; }
    // The table's quoted name.
    QString tableSql() const { return quoted(m_table->name); }

    // SELECT of the given columns (every column when empty, in the table's order), with the row id last
    // under rowIdAlias when one is given. Callers add WHERE and ORDER BY.
    QString select(const QStringList &columns = {}, const QString &rowIdAlias = {}) const;
    // "ORDER BY" of index fields; rowIdLast keeps rows that tie in the order they were written, or the other
    // way round with rowIdDescending.
    static QString orderBy(const QList<IndexField> &fields, bool rowIdLast, bool rowIdDescending = false);
    // "Column" = parameter
    static QString equals(QStringView column, const QString &parameter);

    // INSERT of the given columns (every column when empty), each from its ":FIELD".
    QString insert(const QStringList &columns = {}) const;
    // UPDATE of the given columns (every column when empty) from their ":FIELD", of the row whose key
    // columns (the table's key when empty; the row id for a table without one) hold their ":OLD_FIELD".
    QString update(const QStringList &columns = {}, const QStringList &keyColumns = {}) const;
    // UPDATE of every row: for a single-row table, whose one row is made with the table.
    QString updateEveryRow(const QStringList &columns = {}) const;
    // DELETE of the row(s) whose key columns (as for update) hold their ":OLD_FIELD".
    QString deleteRows(const QStringList &keyColumns = {}) const;
    // DELETE of every row.
    QString deleteEveryRow() const;
    // The condition of update and deleteRows.
    QString keyCondition(const QStringList &keyColumns = {}) const;

    // Sets an update object's modify, insert and delete statements for the given columns, the row found by
    // the table's key.
    void fillUpdateObject(UpdateSql &update, const QStringList &columns = {}) const;

private:
    QStringList columnNames(const QStringList &columns) const;
    QString assignments(const QStringList &columns) const;

    const TableDef *m_table;
};

} // namespace kodal::data
