#pragma once

#include "platform/report/model/ReportTemplate.h"

#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <vector>
#include <stdexcept>

// What the engine asks of the data: the rows of a view, read forward one at a time. The data layer gives it
// views over the database; tests give it rows from memory.
namespace kodal::report {

// Data that cannot be read. The message is the database's own (or says which view or field is wrong).
class DataError : public std::runtime_error
{
public:
    explicit DataError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

class RowSource
{
public:
    virtual ~RowSource() = default;
    // The names the components use (a field's alias where it has one), in column order.
    virtual QStringList fieldNames() const = 0;
    // Moves to the next row; false after the last. Throws DataError.
    virtual bool next() = 0;
    // The current row's value of a column (stored types: text, numbers, dates as QDate, BLOBs as QByteArray).
    virtual QVariant value(int column) const = 0;
    // Hands the current row's values over whole (the engine keeps them while it looks one row ahead); the
    // row then reads as empty. `row` may come back holding what was in it: each value is overwritten.
    virtual void takeRow(std::vector<QVariant> &row, int columns)
    {
        row.resize(size_t(columns));
        for (int i = 0; i < columns; ++i)
            row[size_t(i)] = value(i);
    }
};

class DataProvider
{
public:
    virtual ~DataProvider() = default;
    // Opens `view` for reading. For a detail view, `masterValues` maps each of its detail fields to the
    // master row's value. Throws DataError.
    virtual std::unique_ptr<RowSource> open(const DataView &view, const QVariantMap &masterValues) = 0;
};

} // namespace kodal::report
