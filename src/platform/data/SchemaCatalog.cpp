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
            fields.append(quoted(field.name) +
                          (field.descending ? QLatin1String(" DESC") : QLatin1String(" ASC")));
        statements.append(
            QLatin1String(def.unique ? "CREATE UNIQUE INDEX IF NOT EXISTS " : "CREATE INDEX IF NOT EXISTS ") +
            quoted(table.name + QLatin1Char('_') + def.name) + QLatin1String(" ON ") + quoted(table.name) +
            QLatin1String(" (") + fields.join(QLatin1String(", ")) + QLatin1Char(')'));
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
    // Steps from one version to the next will run here, before the CREATE statements, which always give the
    // current shape of a table that is missing.
    for (const TableDef &def : m_tables) {
        for (const QString &statement : createStatements(def))
            execute(db, statement);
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
