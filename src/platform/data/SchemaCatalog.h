#pragma once

#include "platform/data/FieldType.h"

#include <QList>
#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace kodal::data {

struct ColumnDef
{
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;          // entry limit of a text column (0: no limit)
    bool required = false; // NOT NULL in the table
    QString label;         // default display label; empty means the column name
};

struct IndexField
{
    QString name;
    bool descending = false;
};

struct IndexDef
{
    QString name; // "ByChangeDate"; an index named after its only field stands for an index on that field
    QList<IndexField> fields;
    bool unique = false;
};

struct TableDef
{
    QString name;                 // "Employee"
    QList<ColumnDef> columns;     // in the table's column order
    QStringList primaryKey;       // empty: rows are identified by the database's row id
    QList<IndexDef> indexes;
    bool singleRow =
        false; // holds exactly one row, made with the table; it can be neither added to nor deleted

    const ColumnDef *column(QStringView name) const;
    int columnIndex(QStringView name) const;
    const IndexDef *index(QStringView name) const;
    bool hasRowIdKey() const { return primaryKey.isEmpty(); }
};

// Every table of a Kodal database, declared once. Field metadata (types, limits, labels) comes from here,
// not from the driver, which reports most columns as text.
class SchemaCatalog
{
public:
    // Raised when a data directory holds a schema newer than this program knows.
    static constexpr int currentVersion = 2;

    static const SchemaCatalog &instance();

    const QList<TableDef> &tables() const { return m_tables; }

    // "Employee", "employee.db" and "Employee.DB" all name the table Employee; null when unknown.
    const TableDef *table(QStringView nameOrFile) const;

    // Strips a file extension and folder from a table name as callers may write it ("Wages.DB").
    static QString baseTableName(QStringView nameOrFile);

    // The SQL type a logical type is stored as.
    static QString sqlType(FieldType type);

    // CREATE TABLE, CREATE INDEX and (for a single-row table) CREATE TRIGGER statements of one table. In a
    // unique index a column that may be empty is compared through IFNULL(column, ''): empty text is stored
    // as NULL, and SQLite would take every NULL for a different value, so a key with an empty part would not
    // be a key.
    QStringList createStatements(const TableDef &table) const;

    // Creates every missing table and index and brings an older schema up to currentVersion, in one
    // transaction. Throws DatabaseError on failure (nothing is changed then).
    void ensureSchema(QSqlDatabase &db) const;

    // The schema version stored in a database (0 for one that has none yet). Throws DatabaseError when the
    // version cannot be read.
    static int storedVersion(QSqlDatabase &db);

private:
    SchemaCatalog();
    QList<TableDef> m_tables;
};

// Declared in SchemaTables.cpp: the tables of every subsystem.
QList<TableDef> declareSchemaTables();

} // namespace kodal::data
