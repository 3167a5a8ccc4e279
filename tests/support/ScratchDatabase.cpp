/*
 * Opens a private SQLite connection, on `path` or on Kodal.sqlite in m_dir, under a connection
 * name unique in the process. Tests use it to run statements and to read back the schema. exec()
 * reports a failure as text instead of throwing, and column(), shape() and ensureSchema() report
 * failures the same way. The destructor closes the connection and removes it.
 */
#include "ScratchDatabase.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/SchemaCatalog.h"

#include <QSqlError>

#include <atomic>

namespace kodal::test {

ScratchDatabase::ScratchDatabase(const QString &path)
{
    // The atomic counter gives each instance its own name (scratch_1, scratch_2, ...), so several
    // databases can be open at once.
    static std::atomic<int> count{0};
    m_name = QStringLiteral("scratch_%1").arg(++count);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(path.isEmpty() ? m_dir.filePath(QStringLiteral("Kodal.sqlite")) : path);
    m_db.open();
}

ScratchDatabase::~ScratchDatabase()
{
    m_db.close();
    // The handle is released before removeDatabase, which otherwise warns that the connection is
    // still in use.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

QString ScratchDatabase::exec(const QString &sql, const QVariantList &values, QSqlQuery *result)
{
    QSqlQuery query(m_db);
    bool ok = query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    ok = ok && query.exec();
    // Empty means success. A failed prepare or exec yields the driver's message followed by the
    // SQL.
    const QString error = ok ? QString() : query.lastError().text() + QLatin1String(" in: ") + sql;
    if (result)
        *result = std::move(query);
    return error;
}

QStringList ScratchDatabase::column(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(m_db);
    QStringList result;
    // Any failure gives the single entry "<error>" instead of rows, so a test that compares lists
    // fails visibly.
    if (!exec(sql, values, &query).isEmpty())
        return {QStringLiteral("<error>")};
    while (query.next())
        result.append(query.value(0).toString());
    return result;
}

QString ScratchDatabase::ensureSchema(const data::SchemaCatalog &catalog)
{
    try {
        catalog.ensureSchema(m_db);
    } catch (const data::DatabaseError &error) {
        return error.message();
    }
    return {};
}

QStringList ScratchDatabase::userTables()
{
    QStringList tables = m_db.tables();
    // SQLite's internal tables are left out, and sorting makes the list independent of creation
    // order.
    tables.removeIf([](const QString &name) { return name.startsWith(QLatin1String("sqlite_")); });
    tables.sort();
    return tables;
}

QStringList ScratchDatabase::shape()
{
    // One line per schema object, such as "table T: CREATE TABLE T (...)". Objects with no SQL end
    // after the colon.
    return column(QStringLiteral("SELECT type || ' ' || name || ': ' || IFNULL(sql, '') FROM sqlite_master "
                                 "WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name"));
}

} // namespace kodal::test
