#pragma once

#include "platform/data/RowStore.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace kodal::data {

// One prepared SELECT read forward, row by row, straight into the compact row store. On SQLite it works on
// the connection's own handle, which spares the per-row and per-run conversions of the generic driver
// layer; on any other driver it reads through QSqlQuery.
class RowCursor
{
public:
    virtual ~RowCursor() = default;

    // A cursor for the connection, prepared for `sql`. Throws DatabaseError when the text does not prepare.
    static std::unique_ptr<RowCursor> prepare(const QSqlDatabase &db, const QString &sql);

    // Runs the statement again with these values for its ":NAME" placeholders. Throws DatabaseError.
    virtual void exec(const QList<QPair<QString, QVariant>> &bindings) = 0;
    virtual QStringList columnNames() const = 0;
    // Reads the next row into `row`; false at the end.
    virtual bool fetch(RowStore::Encoder &row) = 0;
    // Reads the next row as the values RowStore::decode gives (qint64, double, QString, QByteArray, null),
    // one per column; false at the end. For a reader that takes each row once and keeps none: it spares
    // encoding a row only to decode it again.
    virtual bool fetch(std::vector<QVariant> &values);
    // Releases what the run holds (its read snapshot), keeping the statement prepared.
    virtual void finish() = 0;
};

} // namespace kodal::data
