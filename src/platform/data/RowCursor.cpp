/*
 * Builds forward-only row readers for a SELECT. prepare picks a cursor that steps SQLite's own
 * statement handle when the connection's driver exposes one, and otherwise a cursor that reads
 * through QSqlQuery. With either one, exec binds ':NAME' values and runs the statement, and fetch
 * copies each row into a RowStore::Encoder or a QVariant vector. finish then releases the run
 * while the statement stays prepared for the next exec. Both cursors map values to the same kinds:
 * integers and bools as 64-bit integers, floats as doubles, byte arrays as bytes, and anything
 * else as text.
 */
#include "platform/data/RowCursor.h"

#include "platform/data/DatabaseError.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

namespace kodal::data {

bool RowCursor::fetch(std::vector<QVariant> &values)
{
    // This is the base fallback, which the Qt cursor uses. The row is encoded and then decoded
    // again, so the values come out exactly as RowStore::decode gives them. The SQLite cursor
    // overrides it to skip that round trip.
    RowStore::Encoder row(int(columnNames().size()));
    if (!fetch(row))
        return false;
    const QByteArray encoded = row.finish();
    const int columns = RowStore::columnCount(encoded);
    values.resize(size_t(columns));
    for (int i = 0; i < columns; ++i)
        values[size_t(i)] = RowStore::decode(encoded, i);
    return true;
}

namespace {

// Takes a SQLite row's values as the row store's kinds, for a reader that wants them decoded.
struct VariantRow
{
    // VariantRow has the same add* calls as RowStore::Encoder, so readRow can fill either one. It
    // writes by position, so `values` must already hold one slot per column.
    std::vector<QVariant> &values;
    size_t at = 0;
    void add(QVariant value) { values[at++] = std::move(value); }
    void addNull() { add(QVariant()); }
    void addInteger(qint64 value) { add(QVariant(value)); }
    void addDouble(double value) { add(QVariant(value)); }
    void addUtf8(const char *data, int size) { add(QVariant(QString::fromUtf8(data, size))); }
    void addBytes(const QByteArray &value) { add(QVariant(value)); }
};

class QtRowCursor final : public RowCursor
{
public:
    QtRowCursor(const QSqlDatabase &db, const QString &sql) : m_query(db)
    {
        m_query.setForwardOnly(true);
        if (!m_query.prepare(sql))
            throw DatabaseError::fromSql(m_query.lastError());
    }

    void exec(const QList<QPair<QString, QVariant>> &bindings) override
    {
        for (const auto &[placeholder, value] : bindings)
            m_query.bindValue(placeholder, value);
        if (!m_query.exec())
            throw DatabaseError::fromSql(m_query.lastError());
        // The record is read after the first exec, when the result's columns are known; later runs
        // reuse these names.
        if (m_names.isEmpty()) {
            const QSqlRecord record = m_query.record();
            for (int i = 0; i < record.count(); ++i)
                m_names.append(record.fieldName(i));
        }
    }

    QStringList columnNames() const override { return m_names; }

    using RowCursor::fetch;
    bool fetch(RowStore::Encoder &row) override
    {
        if (!m_query.next())
            return false;
        // Values go through addVariant, so their stored kinds follow whatever QVariant types the
        // driver returns.
        for (int i = 0; i < m_names.size(); ++i)
            row.addVariant(m_query.value(i));
        return true;
    }

    void finish() override { m_query.finish(); }

private:
    QSqlQuery m_query;
    QStringList m_names;
};

class SqliteRowCursor final : public RowCursor
{
public:
    SqliteRowCursor(sqlite3 *handle, const QString &sql) : m_db(handle)
    {
        const QByteArray text = sql.toUtf8();
        // Passing the byte length spares SQLite a scan for a terminator. The column names are
        // known from the prepared statement, before any run.
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
            throw error();
        const int columns = sqlite3_column_count(m_stmt);
        for (int i = 0; i < columns; ++i)
            m_names.append(QString::fromUtf8(sqlite3_column_name(m_stmt, i)));
    }

    ~SqliteRowCursor() override { sqlite3_finalize(m_stmt); }

    void exec(const QList<QPair<QString, QVariant>> &bindings) override
    {
        // Reset and clear_bindings drop the previous run's position and values, so a placeholder
        // left out of `bindings` runs as NULL instead of keeping its old value.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        for (const auto &[placeholder, value] : bindings) {
            // SQLite matches the full parameter name, prefix included, so a placeholder must be
            // given as it appears in the text (":NAME"). A name the statement lacks gets index 0
            // and is skipped.
            const int index = sqlite3_bind_parameter_index(m_stmt, placeholder.toUtf8().constData());
            if (index > 0)
                bind(index, value);
        }
        m_pending = step();
    }

    QStringList columnNames() const override { return m_names; }

    bool fetch(RowStore::Encoder &row) override { return readRow(row); }

    bool fetch(std::vector<QVariant> &values) override
    {
        values.resize(size_t(m_names.size()));
        VariantRow row{values};
        return readRow(row);
    }

    void finish() override
    {
        // Resetting ends the run, so SQLite gives up its read snapshot even when rows are left
        // unread.
        sqlite3_reset(m_stmt);
        m_pending = false;
    }

private:
    template <typename Row>
    bool readRow(Row &row)
    {
        // exec() has stepped to the first row already, so that errors surface when the statement runs.
        if (!m_pending)
            return false;
        const int columns = int(m_names.size());
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(m_stmt, i)) {
            case SQLITE_INTEGER:
                row.addInteger(sqlite3_column_int64(m_stmt, i));
                break;
            case SQLITE_FLOAT:
                row.addDouble(sqlite3_column_double(m_stmt, i));
                break;
            case SQLITE_TEXT:
                // sqlite3_column_text is called before sqlite3_column_bytes, the order SQLite
                // needs for the byte count to match the returned text.
                row.addUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i)), sqlite3_column_bytes(m_stmt, i));
                break;
            case SQLITE_BLOB: {
                const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, i));
                row.addBytes(QByteArray(data, sqlite3_column_bytes(m_stmt, i)));
                break;
            }
            default:
                row.addNull();
                break;
            }
        }
        // The cursor steps ahead after copying, so the next call knows at once whether a row is
        // left, and an error surfaces during this fetch.
        m_pending = step();
        return true;
    }

    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        // At the end the statement is reset at once, so reading the last row already ends the
        // read.
        if (rc == SQLITE_DONE) {
            sqlite3_reset(m_stmt);
            return false;
        }
        // The error is captured before the reset, so its code and message describe the failed
        // step.
        const DatabaseError e = error();
        sqlite3_reset(m_stmt);
        throw e;
    }

    void bind(int index, const QVariant &value)
    {
        if (value.isNull()) {
            sqlite3_bind_null(m_stmt, index);
            return;
        }
        // This mirrors RowStore::Encoder::addVariant, so a value binds as the kind it would be
        // stored as; a bool binds as 0 or 1.
        switch (value.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            return;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(m_stmt, index, value.toDouble());
            return;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `bytes` is
            // destroyed when this function returns.
            sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            return;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            return;
        }
        }
    }

    DatabaseError error() const
    {
        // This reads the connection's latest error, so it must run before any other call on the
        // handle replaces it.
        return DatabaseError::classify(QString::number(sqlite3_extended_errcode(m_db)),
                                       QString::fromUtf8(sqlite3_errmsg(m_db)));
    }

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    QStringList m_names;
    bool m_pending = false;
};

sqlite3 *nativeHandle(const QSqlDatabase &db)
{
    // Only the QSQLITE driver is asked, and its handle is used only when the variant holds a
    // sqlite3 pointer. Otherwise nullptr sends prepare to the QSqlQuery cursor.
    if (db.driverName() != QLatin1String("QSQLITE"))
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

} // namespace

std::unique_ptr<RowCursor> RowCursor::prepare(const QSqlDatabase &db, const QString &sql)
{
    if (sqlite3 *handle = nativeHandle(db))
        return std::make_unique<SqliteRowCursor>(handle, sql);
    return std::make_unique<QtRowCursor>(db, sql);
}

} // namespace kodal::data
