#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

namespace kodal::data {
class SchemaCatalog;
}

namespace kodal::test {

// An SQLite file under a connection name of its own, for the tests of the schema itself; the connection is
// removed with it. No Database component is involved. Without a path, a new file in a temporary directory.
class ScratchDatabase
{
public:
    explicit ScratchDatabase(const QString &path = {});
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase &) = delete;
    ScratchDatabase &operator=(const ScratchDatabase &) = delete;

    QSqlDatabase &db() { return m_db; }

    // Runs one statement with bound values; the error text, empty on success.
    QString exec(const QString &sql, const QVariantList &values = {}, QSqlQuery *result = nullptr);
    // The first column of every row, or {"<error>"}.
    QStringList column(const QString &sql, const QVariantList &values = {});
    // catalog.ensureSchema's error message, empty on success.
    QString ensureSchema(const data::SchemaCatalog &catalog);
    // The tables of the file, sorted, without SQLite's own.
    QStringList userTables();
    // Every table, index and trigger with the statement it was made with, sorted: the file's shape.
    QStringList shape();

private:
    QTemporaryDir m_dir;
    QString m_name;
    QSqlDatabase m_db;
};

} // namespace kodal::test
