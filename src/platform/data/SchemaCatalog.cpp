#include "platform/data/SchemaCatalog.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/DatabaseFile.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace kodal::data {

namespace {

// The table that records which schema a file holds; declared with the others in SchemaTables.cpp.
constexpr QLatin1StringView versionTable{"SchemaInfo"};
constexpr QLatin1StringView versionKey{"version"};

// Every identifier is quoted: several column names ("Date", "Size", "Name") are words SQL reserves.
QString quoted(QString identifier)
{
    identifier.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

// Rolls back unless committed, so a failure anywhere leaves the file as it was.
class SchemaTransaction
{
public:
    explicit SchemaTransaction(QSqlDatabase &db) : m_db(db)
    {
        if (!m_db.transaction())
            throw DatabaseError::fromSql(m_db.lastError(), QStringLiteral("Could not start a transaction."));
    }
    ~SchemaTransaction()
    {
        if (!m_committed)
            m_db.rollback();
    }
    SchemaTransaction(const SchemaTransaction &) = delete;
    SchemaTransaction &operator=(const SchemaTransaction &) = delete;

    void commit()
    {
        if (!m_db.commit())
            throw DatabaseError::fromSql(m_db.lastError(),
                                         QStringLiteral("Could not commit the transaction."));
        m_committed = true;
    }

private:
    QSqlDatabase &m_db;
    bool m_committed = false;
};

const QString &updateFailed()
{
    static const QString text = QStringLiteral("The tables of the database could not be created or updated.");
    return text;
}

void execute(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    bool ok = query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    ok = ok && query.exec();
    if (!ok)
        throw DatabaseError::fromSql(query.lastError(), updateFailed());
}

// Whether a column of a unique index is compared through IFNULL: every column that may be empty.
bool mayBeEmpty(const TableDef &table, const QString &column)
{
    const ColumnDef *def = table.column(column);
    return def && !def->required && def->type != FieldType::AutoInc;
}

QString indexPart(const TableDef &table, const IndexDef &index, const IndexField &field)
{
    QString part = quoted(field.name);
    if (index.unique && mayBeEmpty(table, field.name))
        part = QLatin1String("IFNULL(") + part + QLatin1String(", '')");
    return part + (field.descending ? QLatin1String(" DESC") : QLatin1String(" ASC"));
}

// ---- upgrade from version 1 ------------------------------------------------------------------------------

// Version 1 let a unique key hold several rows whose only difference was an empty part, and let a
// single-row table have no row or several. Refuses (and so leaves the file unchanged) when two rows share a
// key; dropping the old indexes lets the CREATE statements make them anew.
void refuseDuplicateKeys(QSqlDatabase &db, const TableDef &table, const IndexDef &index)
{
    QStringList keys, names;
    for (const IndexField &field : index.fields) {
        keys.append(QStringLiteral("IFNULL(%1, '')").arg(quoted(field.name)));
        names.append(field.name);
    }
    QSqlQuery query(db);
    const QString sql = QStringLiteral("SELECT %1 FROM %2 GROUP BY %1 HAVING COUNT(*) > 1 LIMIT 1")
                            .arg(keys.join(QLatin1String(", ")), quoted(table.name));
    if (!query.exec(sql))
        throw DatabaseError::fromSql(query.lastError(), updateFailed());
    if (!query.next())
        return;
    QStringList values;
    for (int i = 0; i < names.size(); ++i) {
        const QString value = query.value(i).toString();
        values.append(value.isEmpty() ? QStringLiteral("empty")
                                      : QLatin1Char('"') + value + QLatin1Char('"'));
    }
    throw DatabaseError(
        DatabaseError::Kind::Validation,
        QStringLiteral("The table %1 holds more than one row with the %2 %3. Remove all but one of "
                       "them with the version of Kodal that made this database; this version "
                       "keeps such a key unique.")
            .arg(table.name, names.join(QLatin1String(" and ")), values.join(QLatin1String(", "))));
}

void upgradeFromVersion1(QSqlDatabase &db, const QList<TableDef> &tables)
{
    const QStringList existing = db.tables();
    for (const TableDef &table : tables) {
        if (!existing.contains(table.name, Qt::CaseInsensitive))
            continue;
        for (const IndexDef &index : table.indexes) {
            const bool changed = index.unique && std::any_of(index.fields.cbegin(), index.fields.cend(),
                                                             [&](const IndexField &field) {
                                                                 return mayBeEmpty(table, field.name);
                                                             });
            if (!changed)
                continue;
            refuseDuplicateKeys(db, table, index);
            execute(db, QLatin1String("DROP INDEX IF EXISTS ") +
                            quoted(table.name + QLatin1Char('_') + index.name));
        }
        // The windows only ever showed and edited the first row; any other was appended by mistake.
        if (table.singleRow)
            execute(db, QStringLiteral("DELETE FROM %1 WHERE rowid <> (SELECT MIN(rowid) FROM %1)")
                            .arg(quoted(table.name)));
    }
}

// ---------------------------------------------------------------------------------------------------------

void writeVersion(QSqlDatabase &db, int version)
{
    const QString table = quoted(QString(versionTable));
    execute(db, QStringLiteral("DELETE FROM %1 WHERE \"NAME\" = ?").arg(table), {QString(versionKey)});
    execute(db, QStringLiteral("INSERT INTO %1 (\"NAME\", \"VALUE\") VALUES (?, ?)").arg(table),
            {QString(versionKey), QString::number(version)});
}

int applicationIdOf(QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA application_id")) || !query.next())
        throw DatabaseError::fromSql(query.lastError(), QStringLiteral("The file \"%1\" is not a Kodal database.")
                                                            .arg(db.databaseName()));
    return query.value(0).toInt();
}

} // namespace

QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Text:
        return QStringLiteral("Text");
    case FieldType::Memo:
        return QStringLiteral("Memo");
    case FieldType::Date:
        return QStringLiteral("Date");
    case FieldType::Time:
        return QStringLiteral("Time");
    case FieldType::DateTime:
        return QStringLiteral("DateTime");
    case FieldType::Integer:
        return QStringLiteral("Integer");
    case FieldType::SmallInt:
        return QStringLiteral("SmallInt");
    case FieldType::AutoInc:
        return QStringLiteral("AutoInc");
    case FieldType::Float:
        return QStringLiteral("Float");
    case FieldType::Currency:
        return QStringLiteral("Currency");
    case FieldType::Boolean:
        return QStringLiteral("Boolean");
    case FieldType::Blob:
        return QStringLiteral("Blob");
    }
    return {};
}

const ColumnDef *TableDef::column(QStringView name) const
{
    const int i = columnIndex(name);
    return i < 0 ? nullptr : &columns.at(i);
}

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

SchemaCatalog::SchemaCatalog() : m_tables(declareSchemaTables()) {}

const SchemaCatalog &SchemaCatalog::instance()
{
    static const SchemaCatalog catalog;
    return catalog;
}

const TableDef *SchemaCatalog::table(QStringView nameOrFile) const
{
    const QString name = baseTableName(nameOrFile);
    for (const TableDef &def : m_tables) {
        if (def.name.compare(name, Qt::CaseInsensitive) == 0)
            return &def;
    }
    return nullptr;
}

QString SchemaCatalog::baseTableName(QStringView nameOrFile)
{
    QStringView name = nameOrFile.trimmed();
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
    return QStringLiteral("TEXT");
}

QStringList SchemaCatalog::createStatements(const TableDef &table) const
{
    // A single AutoInc key becomes the row id itself, which the database numbers without reusing numbers.
    const ColumnDef *autoKey =
        table.primaryKey.size() == 1 ? table.column(table.primaryKey.first()) : nullptr;
    if (autoKey && autoKey->type != FieldType::AutoInc)
        autoKey = nullptr;

    QStringList parts;
    for (const ColumnDef &c : table.columns) {
        QString part = quoted(c.name) + QLatin1Char(' ') + sqlType(c.type);
        if (&c == autoKey)
            part += QLatin1String(" PRIMARY KEY AUTOINCREMENT");
        else if (c.required)
            part += QLatin1String(" NOT NULL");
        parts.append(part);
    }
    if (!table.primaryKey.isEmpty() && !autoKey) {
        QStringList keys;
        for (const QString &key : table.primaryKey)
            keys.append(quoted(key));
        parts.append(QLatin1String("PRIMARY KEY (") + keys.join(QLatin1String(", ")) + QLatin1Char(')'));
    }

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
        statements.append(
            QLatin1String("CREATE TRIGGER IF NOT EXISTS ") + quoted(table.name + QLatin1String("_KeepRow")) +
            QLatin1String(" BEFORE DELETE ON ") + quoted(table.name) +
            QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'The table %1 holds one row, which cannot be "
                           "deleted.'); END")
                .arg(table.name));
    }
    return statements;
}

void SchemaCatalog::ensureSchema(QSqlDatabase &db) const
{
    SchemaTransaction transaction(db);
    const int stored = storedVersion(db);
    if (stored > currentVersion) {
        throw DatabaseError(
            DatabaseError::Kind::BadFile,
            QStringLiteral("The database \"%1\" was created by a newer version of Kodal (schema %2). "
                           "This version reads schema %3 and older; please use the newer version.")
                .arg(db.databaseName())
                .arg(stored)
                .arg(currentVersion));
    }
    // Another program's tables never get ours added: only a file with our mark, with our schema version
    // (written before the mark existed) or with no tables at all is built on.
    const int id = applicationIdOf(db);
    if (id != DatabaseFile::applicationId && (id != 0 || (stored == 0 && !db.tables().isEmpty()))) {
        throw DatabaseError(DatabaseError::Kind::BadFile,
                            QStringLiteral("The file \"%1\" is not a Kodal database; it was left as it is.")
                                .arg(db.databaseName()));
    }
    if (id != DatabaseFile::applicationId)
        execute(db, QStringLiteral("PRAGMA application_id = %1").arg(DatabaseFile::applicationId));
    // Steps from one version to the next run here, before the CREATE statements, which always give the
    // current shape of a table that is missing.
    if (stored == 1)
        upgradeFromVersion1(db, m_tables);
    for (const TableDef &def : m_tables) {
        for (const QString &statement : createStatements(def))
            execute(db, statement);
        if (def.singleRow && def.columns.size() > 0)
            execute(db, QStringLiteral("INSERT INTO %1 (%2) SELECT NULL WHERE NOT EXISTS (SELECT 1 FROM %1)")
                            .arg(quoted(def.name), quoted(def.columns.first().name)));
    }
    if (stored != currentVersion)
        writeVersion(db, currentVersion);
    transaction.commit();
}

int SchemaCatalog::storedVersion(QSqlDatabase &db)
{
    const QStringList tables = db.tables();
    if (!tables.contains(versionTable, Qt::CaseInsensitive))
        return 0;
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral("SELECT \"VALUE\" FROM %1 WHERE \"NAME\" = ?").arg(quoted(QString(versionTable))));
    query.addBindValue(QString(versionKey));
    if (!query.exec())
        throw DatabaseError::fromSql(query.lastError(),
                                     QStringLiteral("The schema version of the database could not be read."));
    if (!query.next())
        return 0;
    bool ok = false;
    const int version = query.value(0).toString().toInt(&ok);
    if (!ok) {
        throw DatabaseError(DatabaseError::Kind::BadFile,
                            QStringLiteral("The schema version of this database (\"%1\") is not a number.")
                                .arg(query.value(0).toString()));
    }
    return version;
}

} // namespace kodal::data
