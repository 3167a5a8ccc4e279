/*
 * Holds a program's declared tables and brings a SQLite file into that shape. The constructor
 * appends the version table, validates the declaration and sorts the upgrade steps. install()
 * publishes the catalog through an atomic pointer, and instance() reads it. ensureSchema first
 * calls isCurrent, which only reads the application id, the stored version and the object names in
 * sqlite_master. Only when something is missing does it open a Transaction. It then refuses newer
 * or foreign files, stamps the application id, runs the upgrade steps from the stored version,
 * runs createStatements for every table and rewrites the version row.
 */
#include "platform/data/SchemaCatalog.h"

#include "platform/data/Database.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/DatabaseFile.h"
#include "platform/data/StatementBuilder.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>

namespace kodal::data {

namespace {

// The table that records which schema a file holds (one row, NAME "version"), added to every catalog.
constexpr QLatin1StringView versionTable{"SchemaInfo"};
constexpr QLatin1StringView versionKey{"version"};

// Shared by every thread and owns nothing: install() swaps it in one atomic step, so a reader sees
// either the old catalog or the new one, never a torn pointer.
std::atomic<const SchemaCatalog *> installedCatalog{nullptr};

// NAME is the required single-column primary key, so writeVersion and storedVersion address the
// one version row by its key alone.
TableDef versionTableDef()
{
    return TableDef{QString(versionTable),
                    {ColumnDef{QStringLiteral("NAME"), FieldType::Text, 40, true, {}},
                     ColumnDef{QStringLiteral("VALUE"), FieldType::Text, 40, false, {}}},
                    {QStringLiteral("NAME")},
                    {}};
}

// A catalog is built by the program's own code at start-up, so a fault in it is a programming error.
void checkDeclaration(const QList<TableDef> &tables, int currentVersion, const QList<UpgradeStep> &steps)
{
    // The version table is already appended when this runs, so a program table named SchemaInfo
    // (in any case) is refused as a duplicate. Names are compared lowercased, matching the
    // case-insensitive look-up in table(). A step from version 3 under currentVersion 3 is
    // refused, since it would lead to 4.
    if (currentVersion < 1)
        throw std::invalid_argument("a schema version starts at 1");
    QSet<QString> names;
    for (const TableDef &table : tables) {
        if (table.name.isEmpty() || names.contains(table.name.toLower()))
            throw std::invalid_argument("a table of the schema has no name or is declared twice: " +
                                        table.name.toStdString());
        names.insert(table.name.toLower());
    }
    QSet<int> from;
    for (const UpgradeStep &step : steps) {
        if (!step.run || step.fromVersion < 1 || step.fromVersion >= currentVersion ||
            from.contains(step.fromVersion))
            throw std::invalid_argument("the upgrade step from version " + std::to_string(step.fromVersion) +
                                        " is duplicated, empty or not below the current version");
        from.insert(step.fromVersion);
    }
}

QString quoted(const QString &identifier)
{
    return StatementBuilder::quoted(identifier);
}

const QString &updateFailed()
{
    static const QString text = QStringLiteral("The tables of the database could not be created or updated.");
    return text;
}

void execute(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    // A failed prepare short-circuits exec, so lastError reports the prepare error; values are
    // bound positionally in list order.
    bool ok = query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    ok = ok && query.exec();
    if (!ok)
        throw DatabaseError::fromSql(query.lastError(), updateFailed());
}

QString indexPart(const TableDef &table, const IndexDef &index, const IndexField &field)
{
    QString part = quoted(field.name);
    // Example: a unique index on an optional column Nick marked noCase yields IFNULL(Nick, '')
    // COLLATE NOCASE ASC, with Nick quoted. A required or AutoInc column, or any column of a
    // non-unique index, is left bare.
    if (index.unique && table.mayBeEmpty(field.name))
        part = QLatin1String("IFNULL(") + part + QLatin1String(", '')");
    if (field.noCase)
        part += QLatin1String(" COLLATE NOCASE");
    return part + (field.descending ? QLatin1String(" DESC") : QLatin1String(" ASC"));
}

void writeVersion(QSqlDatabase &db, const TableDef &versionTable, int version)
{
    const StatementBuilder statements(versionTable);
    // Deleting first makes the write work whether or not the row exists, since a second insert
    // with NAME "version" would break the primary key. The delete binds only the key; the insert
    // binds NAME then VALUE in column order.
    execute(db, statements.deleteRows(), {QString(versionKey)});
    execute(db, statements.insert(), {QString(versionKey), QString::number(version)});
}

// SQLite reports 0 for a file that never had an id set. A file that cannot be read as SQLite fails
// here with the file's name in the message.
int applicationIdOf(QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA application_id")) || !query.next())
        throw DatabaseError::fromSql(query.lastError(), QStringLiteral("The file \"%1\" is not a Kodal database.")
                                                            .arg(db.databaseName()));
    return query.value(0).toInt();
}

} // namespace

const ColumnDef *TableDef::column(QStringView name) const
{
    const int i = columnIndex(name);
    return i < 0 ? nullptr : &columns.at(i);
}

// Linear, case-insensitive scan; the first matching column wins and -1 means absent.
int TableDef::columnIndex(QStringView name) const
{
    for (int i = 0; i < int(columns.size()); ++i) {
        if (columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const IndexDef *TableDef::index(QStringView name) const
{
    for (const IndexDef &def : indexes) {
        if (def.name.compare(name, Qt::CaseInsensitive) == 0)
            return &def;
    }
    return nullptr;
}

bool TableDef::mayBeEmpty(QStringView name) const
{
    const ColumnDef *def = column(name);
    // An unknown column counts as never empty, so indexPart leaves it bare.
    return def && !def->required && def->type != FieldType::AutoInc;
}

SchemaCatalog::SchemaCatalog(QList<TableDef> tables, int currentVersion, QList<UpgradeStep> upgradeSteps)
    : m_tables(std::move(tables)), m_currentVersion(currentVersion), m_steps(std::move(upgradeSteps))
{
    m_tables.append(versionTableDef());
    checkDeclaration(m_tables, m_currentVersion, m_steps);
    // Sorted so runUpgradeSteps can walk the steps in ascending order whatever order they were
    // declared in.
    std::sort(m_steps.begin(), m_steps.end(),
              [](const UpgradeStep &a, const UpgradeStep &b) { return a.fromVersion < b.fromVersion; });
}

const SchemaCatalog &SchemaCatalog::instance()
{
    const SchemaCatalog *catalog = installedCatalog.load();
    if (!catalog)
        throw DatabaseError(DatabaseError::Kind::General,
                            QStringLiteral("No database schema is installed: the program must install its "
                                           "tables before it opens a database."));
    return *catalog;
}

const SchemaCatalog *SchemaCatalog::install(const SchemaCatalog *catalog)
{
    // Returns the previous pointer so a caller can restore it; nothing is deleted.
    return installedCatalog.exchange(catalog);
}

const SchemaCatalog *SchemaCatalog::installed()
{
    return installedCatalog.load();
}

const QString &SchemaCatalog::versionTableName()
{
    static const QString name(versionTable);
    return name;
}

const TableDef *SchemaCatalog::table(QStringView nameOrFile) const
{
    // Folder and extension are stripped first: "C:\data\Wages.DB" becomes "Wages", then it is
    // compared without case.
    const QString name = baseTableName(nameOrFile);
    for (const TableDef &def : m_tables) {
        if (def.name.compare(name, Qt::CaseInsensitive) == 0)
            return &def;
    }
    return nullptr;
}

bool SchemaCatalog::holdsCredentials(QStringView name) const
{
    for (const TableDef &def : m_tables) {
        // Unlike table(), the name is not stripped, so "Users.db" does not match a credentials
        // table named Users.
        if (def.holdsCredentials && def.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QList<const TableDef *> SchemaCatalog::tablesCarrying(QStringView column) const
{
    QList<const TableDef *> carrying;
    for (const TableDef &def : m_tables) {
        if (def.column(column))
            carrying.append(&def);
    }
    return carrying;
}

QString SchemaCatalog::baseTableName(QStringView nameOrFile)
{
    QStringView name = nameOrFile.trimmed();
    // With no separator both searches give -1, and sliced(0) keeps the whole name. Example:
    // "/x/Wages.DB" has its last '/' at 2, becomes "Wages.DB", has its dot at 5 and yields
    // "Wages". A leading dot (dot == 0) is kept, so ".hidden" stays whole.
    const qsizetype folderEnd = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    name = name.sliced(folderEnd + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0)
        name = name.first(dot);
    return name.toString();
}

QString SchemaCatalog::sqlType(FieldType type)
{
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return QStringLiteral("TEXT");
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Boolean:
    case FieldType::AutoInc:
        return QStringLiteral("INTEGER");
    case FieldType::Float:
    case FieldType::Currency:
        return QStringLiteral("REAL");
    case FieldType::Blob:
        return QStringLiteral("BLOB");
    }
    // Reached only for a value outside the listed enumerators.
    return QStringLiteral("TEXT");
}

QStringList SchemaCatalog::createStatements(const TableDef &table) const
{
    // A single AutoInc key becomes the row id itself, which the database numbers without reusing numbers.
    const ColumnDef *autoKey =
        table.primaryKey.size() == 1 ? table.column(table.primaryKey.first()) : nullptr;
    // Only an AutoInc column can become the row id; any other single key falls back to the
    // table-level PRIMARY KEY clause.
    if (autoKey && autoKey->type != FieldType::AutoInc)
        autoKey = nullptr;

    QStringList parts;
    for (const ColumnDef &c : table.columns) {
        QString part = quoted(c.name) + QLatin1Char(' ') + sqlType(c.type);
        // Compared by address, since autoKey points into table.columns itself.
        if (&c == autoKey)
            part += QLatin1String(" PRIMARY KEY AUTOINCREMENT");
        else if (c.required)
            part += QLatin1String(" NOT NULL");
        parts.append(part);
    }
    // Example: primaryKey {SSN, Date} adds PRIMARY KEY (SSN, Date) with the names quoted. An empty
    // key adds nothing and leaves rows keyed by SQLite's row id.
    if (!table.primaryKey.isEmpty() && !autoKey) {
        QStringList keys;
        for (const QString &key : table.primaryKey)
            keys.append(quoted(key));
        parts.append(QLatin1String("PRIMARY KEY (") + keys.join(QLatin1String(", ")) + QLatin1Char(')'));
    }

    // IF NOT EXISTS leaves an existing table untouched, so a changed column of an existing table
    // must come from an upgrade step. Index names are table_index, such as Employee_ByChangeDate,
    // the same names isCurrent looks for.
    QStringList statements{QLatin1String("CREATE TABLE IF NOT EXISTS ") + quoted(table.name) +
                           QLatin1String(" (") + parts.join(QLatin1String(", ")) + QLatin1Char(')')};
    for (const IndexDef &def : table.indexes) {
        QStringList fields;
        for (const IndexField &field : def.fields)
            fields.append(indexPart(table, def, field));
        statements.append(
            QLatin1String(def.unique ? "CREATE UNIQUE INDEX IF NOT EXISTS " : "CREATE INDEX IF NOT EXISTS ") +
            quoted(table.name + QLatin1Char('_') + def.name) + QLatin1String(" ON ") + quoted(table.name) +
            QLatin1String(" (") + fields.join(QLatin1String(", ")) + QLatin1Char(')'));
    }
    if (table.singleRow) {
        // A unique index on a constant: every row has the same key, so a second row is a key violation.
        statements.append(QLatin1String("CREATE UNIQUE INDEX IF NOT EXISTS ") +
                          quoted(table.name + QLatin1String("_OneRow")) + QLatin1String(" ON ") +
                          quoted(table.name) + QLatin1String(" ((0))"));
        // The OneRow index stops a second insert and this trigger stops deletes, so the single row
        // created by createTables stays the only one.
        statements.append(
            QLatin1String("CREATE TRIGGER IF NOT EXISTS ") + quoted(table.name + QLatin1String("_KeepRow")) +
            QLatin1String(" BEFORE DELETE ON ") + quoted(table.name) +
            QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'The table %1 holds one row, which cannot be "
                           "deleted.'); END")
                .arg(table.name));
    }
    return statements;
}

bool SchemaCatalog::isCurrent(QSqlDatabase &db) const
{
    // The version is read only when the application id already matches.
    if (applicationIdOf(db) != DatabaseFile::applicationId || storedVersion(db) != m_currentVersion)
        return false;
    // Lowercased names of every table, index and trigger, so the checks below ignore case as
    // table() does.
    QSet<QString> present;
    {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master")))
            throw DatabaseError::fromSql(query.lastError(), updateFailed());
        while (query.next())
            present.insert(query.value(0).toString().toLower());
    }
    const auto has = [&present](const QString &name) { return present.contains(name.toLower()); };
    for (const TableDef &def : m_tables) {
        if (!has(def.name))
            return false;
        for (const IndexDef &index : def.indexes) {
            if (!has(def.name + QLatin1Char('_') + index.name))
                return false;
        }
        // A single-row table counts as current only with both guards and its row in place; a
        // missing row sends ensureSchema on to createTables to insert it.
        if (def.singleRow && (!has(def.name + QLatin1String("_OneRow")) ||
                              !has(def.name + QLatin1String("_KeepRow")) || !hasRow(db, def)))
            return false;
    }
    return true;
}

bool SchemaCatalog::hasRow(QSqlDatabase &db, const TableDef &table)
{
    QSqlQuery query(db);
    // EXISTS yields exactly one row holding 0 or 1, so a missing row here means the query itself
    // failed.
    if (!query.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(quoted(table.name))) ||
        !query.next())
        throw DatabaseError::fromSql(query.lastError(), updateFailed());
    return query.value(0).toBool();
}

void SchemaCatalog::ensureSchema(QSqlDatabase &db) const
{
    // Another copy of the program may be in the middle of a long save: opening a file that is already
    // current must not need its write lock, so a first look only reads.
    if (isCurrent(db))
        return;
    // A failure anywhere leaves the file as it was. The transaction takes the write lock before it reads,
    // so it waits for another copy's save like every write does (a read turned into a write cannot wait).
    Transaction transaction(db);
    // Read again under the write lock, since another copy may have upgraded the file between
    // isCurrent and the transaction.
    const int stored = storedVersion(db);
    if (stored > m_currentVersion) {
        throw DatabaseError(
            DatabaseError::Kind::BadFile,
            QStringLiteral("The database \"%1\" was created by a newer version of Kodal (schema %2). "
                           "This version reads schema %3 and older; please use the newer version.")
                .arg(db.databaseName())
                .arg(stored)
                .arg(m_currentVersion));
    }
    // Another program's tables never get ours added: only a file with our mark, with our schema version
    // (written before the mark existed) or with no tables at all is built on.
    const int id = applicationIdOf(db);
    // Matching id: accepted. Id 0 with a stored version: an older file of ours, accepted. Id 0, no
    // version and no tables: a new file, accepted. Id 0, no version but tables: refused. Any other
    // id: refused.
    if (id != DatabaseFile::applicationId && (id != 0 || (stored == 0 && !db.tables().isEmpty()))) {
        throw DatabaseError(DatabaseError::Kind::BadFile,
                            QStringLiteral("The file \"%1\" is not a Kodal database; it was left as it is.")
                                .arg(db.databaseName()));
    }
    if (id != DatabaseFile::applicationId)
        execute(db, QStringLiteral("PRAGMA application_id = %1").arg(DatabaseFile::applicationId));
    // A new file (no version yet) is made in the current shape at once.
    if (stored > 0)
        runUpgradeSteps(db, stored);
    // Runs after the steps so that tables added since the stored version appear in their current
    // shape.
    createTables(db);
    // Skipped when only a table, index or single row was missing from a file already at the
    // current version.
    if (stored != m_currentVersion)
        writeVersion(db, *table(versionTableName()), m_currentVersion);
    transaction.commit();
}

void SchemaCatalog::runUpgradeSteps(QSqlDatabase &db, int storedVersion) const
{
    // Example: stored 2, current 4, steps from 1, 2 and 3: the step from 1 is skipped and 2 then 3
    // run, in sorted order.
    for (const UpgradeStep &step : m_steps) {
        if (step.fromVersion < storedVersion)
            continue;
        try {
            step.run(db, *this);
        } catch (const DatabaseError &error) {
            // The kind and field name of the step's error are kept and only the message is
            // widened; an exception other than DatabaseError passes through unchanged.
            throw DatabaseError(
                error.kind(),
                QStringLiteral("The database \"%1\" could not be updated from schema %2 to %3 "
                               "(%4); it was left as it is. %5")
                    .arg(db.databaseName())
                    .arg(step.fromVersion)
                    .arg(step.fromVersion + 1)
                    .arg(step.description, error.message()),
                error.fieldName());
        }
    }
}

// The CREATE statements give the current shape of every table that is missing; a single-row table gets its
// row.
void SchemaCatalog::createTables(QSqlDatabase &db) const
{
    for (const TableDef &def : m_tables) {
        for (const QString &statement : createStatements(def))
            execute(db, statement);
        // The NOT EXISTS makes a re-run insert nothing once the row is there, which the OneRow
        // index would otherwise reject; the new row is NULL in its first column.
        if (def.singleRow && def.columns.size() > 0)
            execute(db, QStringLiteral("INSERT INTO %1 (%2) SELECT NULL WHERE NOT EXISTS (SELECT 1 FROM %1)")
                            .arg(quoted(def.name), quoted(def.columns.first().name)));
    }
}

int SchemaCatalog::storedVersion(QSqlDatabase &db)
{
    // Returns 0 both when the version table is missing and, below, when it lacks the version row.
    const QStringList tables = db.tables();
    if (!tables.contains(versionTable, Qt::CaseInsensitive))
        return 0;
    static const TableDef versionDef = versionTableDef();
    const StatementBuilder statements(versionDef);
    QSqlQuery query(db);
    query.prepare(statements.select({QStringLiteral("VALUE")}) + QLatin1String(" WHERE ") +
                  statements.keyCondition());
    query.addBindValue(QString(versionKey));
    if (!query.exec())
        throw DatabaseError::fromSql(query.lastError(),
                                     QStringLiteral("The schema version of the database could not be read."));
    if (!query.next())
        return 0;
    bool ok = false;
    // The value is stored as text; text that does not parse as a number is reported as a bad file,
    // not as version 0.
    const int version = query.value(0).toString().toInt(&ok);
    if (!ok) {
        throw DatabaseError(DatabaseError::Kind::BadFile,
                            QStringLiteral("The schema version of this database (\"%1\") is not a number.")
                                .arg(query.value(0).toString()));
    }
    return version;
}

} // namespace kodal::data
