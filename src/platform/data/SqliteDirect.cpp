/*
 * Reaches beneath Qt's SQL driver to the raw SQLite statement and binds values to it directly.
 * sqliteStatementOf yields the statement only when the driver is SQLite and the result's handle is
 * typed sqlite3_stmt*, else null. bindPlain maps null, text, bytes, bool, int, 64-bit and double
 * values onto the sqlite3_bind_* calls and returns false for every other type, which the caller
 * then binds through the driver.
 */
#include "platform/data/SqliteDirect.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>

#include <sqlite3.h>

namespace kodal::data::detail {

sqlite3_stmt *sqliteStatementOf(const QSqlQuery &query)
{
    if (!query.driver() || query.driver()->dbmsType() != QSqlDriver::SQLite || !query.result())
        return nullptr;
    const QVariant handle = query.result()->handle();
    // The type-name check is what makes the cast below sound; any other handle type yields null.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    // The variant holds the statement pointer itself, so constData points at that pointer.
    return *static_cast<sqlite3_stmt *const *>(handle.constData());
}

bool bindPlain(sqlite3_stmt *statement, int index, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return sqlite3_bind_null(statement, index) == SQLITE_OK;
    case QMetaType::QString: {
        const auto *text = static_cast<const QString *>(value.constData());
        // A null QString binds SQL NULL, while an empty but non-null one binds empty text. The
        // length is in bytes: size times two for UTF-16.
        if (text->isNull())
            return sqlite3_bind_null(statement, index) == SQLITE_OK;
        // The value lives in the statement's own list until the run is over.
        return sqlite3_bind_text16(statement, index, text->utf16(), int(text->size() * sizeof(QChar)),
                                   SQLITE_STATIC) == SQLITE_OK;
    }
    case QMetaType::QByteArray: {
        const auto *bytes = static_cast<const QByteArray *>(value.constData());
        if (bytes->isNull())
            return sqlite3_bind_null(statement, index) == SQLITE_OK;
        return sqlite3_bind_blob(statement, index, bytes->constData(), int(bytes->size()), SQLITE_STATIC) ==
               SQLITE_OK;
    }
    // A bool goes in through toInt, so it is stored as 0 or 1.
    case QMetaType::Bool:
    case QMetaType::Int:
        return sqlite3_bind_int(statement, index, value.toInt()) == SQLITE_OK;
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble()) == SQLITE_OK;
    // Nothing is bound in this case; the false return sends the value the driver's way.
    default:
        return false;
    }
}

} // namespace kodal::data::detail
