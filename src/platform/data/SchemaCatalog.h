#pragma once

#include "platform/data/FieldType.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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
    // Compares text without the case of ASCII letters (NOCASE), so that filters that ignore case search it.
    bool noCase = false;
};

struct IndexDef
{
    QString name; // "ByChangeDate"; an index named after its only field stands for an index on that field
    QList<IndexField> fields;
    bool unique = false;
    // Rows equal in every field come with the row written last first (else in the order they were written):
    // a history whose first row is its latest one stays so when two rows share a date.
    bool lastWrittenFirst = false;
};

struct TableDef
{
    QString name;                 // "Employee"
    QList<ColumnDef> columns;     // in the table's column order
    QStringList primaryKey;       // empty: rows are identified by the database's row id
    QList<IndexDef> indexes;
    bool singleRow =
        false; // holds exactly one row, made with the table; it can be neither added to nor deleted
    // Holds credentials or rights (password hashes, who may do what): no report and no user's own SQL reads
    // it.
    bool holdsCredentials = false;

    const ColumnDef *column(QStringView name) const;
    int columnIndex(QStringView name) const;
    const IndexDef *index(QStringView name) const;
    bool hasRowIdKey() const { return primaryKey.isEmpty(); }
    // Whether a column may hold no value (stored as NULL): it is neither required nor numbered by the
    // database. A unique index compares such a column through IFNULL.
    bool mayBeEmpty(QStringView column) const;
};

class SchemaCatalog;

// One step of a schema upgrade: brings a file of schema fromVersion to fromVersion + 1. It runs inside the
// transaction of SchemaCatalog::ensureSchema, after every earlier step and before the missing tables are
// created in their current shape, so it changes the tables the file has. A step throws DatabaseError to
// refuse the file, which is then left as it was. A version that only adds tables needs no step.
struct UpgradeStep
{
    int fromVersion = 0;
    std::function<void(QSqlDatabase &db, const SchemaCatalog &catalog)> run;
    QString description; // what the step changes, named in the message when it fails
};

// The tables of a program's database, declared once, with the schema version and the steps from older
// versions. The engine is only the mechanism: the program builds its catalog and installs it before it
// opens a database. Field metadata (types, limits, labels) comes from here, not from the driver, which
// reports most columns as text.
class SchemaCatalog
{
public:
    // tables in creation order; the engine adds the table that records the version. Throws
    // std::invalid_argument for a version below 1, a table declared twice, or a step that is duplicated,
    // lacks its routine or does not lead from a version below currentVersion.
    SchemaCatalog(QList<TableDef> tables, int currentVersion, QList<UpgradeStep> upgradeSteps = {});

    // The installed catalog. Throws DatabaseError when none is installed, so a database is never opened
    // without its tables.
    static const SchemaCatalog &instance();
    // Makes catalog the one the engine works with (nullptr: none). It must outlive every database, table and
    // query that uses it; a program installs its own once at start-up. Returns the one installed before.
    static const SchemaCatalog *install(const SchemaCatalog *catalog);
    static const SchemaCatalog *installed();

    const QList<TableDef> &tables() const { return m_tables; }
    // The version ensureSchema brings a file to; a file of a newer one is refused.
    int currentVersion() const { return m_currentVersion; }
    // In the order they run.
    const QList<UpgradeStep> &upgradeSteps() const { return m_steps; }

    // "Employee", "employee.db" and "Employee.DB" all name the table Employee; null when unknown.
    const TableDef *table(QStringView nameOrFile) const;

    // Whether a table of that exact name (letter case aside) is one that holds credentials or rights.
    bool holdsCredentials(QStringView table) const;

    // Every table with a column of that name, in creation order: the tables a change of a person's SSN or
    // the deletion of a person must reach.
    QList<const TableDef *> tablesCarrying(QStringView column) const;

    // Strips a file extension and folder from a table name as callers may write it ("Wages.DB").
    static QString baseTableName(QStringView nameOrFile);

    // The SQL type a logical type is stored as.
    static QString sqlType(FieldType type);

    // CREATE TABLE, CREATE INDEX and (for a single-row table) CREATE TRIGGER statements of one table. In a
    // unique index a column that may be empty is compared through IFNULL(column, ''): empty text is stored
    // as NULL, and SQLite would take every NULL for a different value, so a key with an empty part would not
    // be a key.
    QStringList createStatements(const TableDef &table) const;

    // Creates every missing table and index and brings an older schema up to currentVersion through the
    // upgrade steps, in one transaction. Refuses a file of a newer schema or of another program. Throws
    // DatabaseError on failure (nothing is changed then).
    // A file that is already current (the mark, the version, every table, index and single row) is only
    // read, so opening it never waits for another copy's save.
    void ensureSchema(QSqlDatabase &db) const;
    // Whether the file holds this catalog as it stands; only reads. Throws DatabaseError when it cannot read.
    bool isCurrent(QSqlDatabase &db) const;

    // The schema version stored in a database (0 for one that has none yet). Throws DatabaseError when the
    // version cannot be read.
    static int storedVersion(QSqlDatabase &db);

    // The table that records the version, which every catalog holds.
    static const QString &versionTableName();

private:
    static bool hasRow(QSqlDatabase &db, const TableDef &table);
    void runUpgradeSteps(QSqlDatabase &db, int storedVersion) const;
    void createTables(QSqlDatabase &db) const;

    QList<TableDef> m_tables;
    int m_currentVersion;
    QList<UpgradeStep> m_steps;
};

} // namespace kodal::data
