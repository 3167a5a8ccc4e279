#pragma once

#include "platform/data/FieldType.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace kodal::data {
class Database;
class Dataset;
class ForwardReader;
} // namespace kodal::data

namespace kodal::datatools {

// The rows an export walks, one at a time, whatever holds them.
class ExportRows
{
public:
    struct Column
    {
        QString name;
        QString label;
        data::FieldType type = data::FieldType::Text;
    };

    virtual ~ExportRows() = default;
    virtual QList<Column> columns() const = 0;
    // How many rows the walk gives (for the progress bar).
    virtual int rowCount() = 0;
    // Moves to the first row at the first call, then on; false after the last.
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;
    // Appends a column of the current row as the export writes it (csv::appendValue), in UTF-8.
    virtual void appendText(int column, data::FieldType type, QByteArray &out, QChar delimiter) const;
};

// The rows of an open dataset, walked through its cursor with its controls held back.
class DatasetRows : public ExportRows
{
public:
    explicit DatasetRows(data::Dataset &dataset);
    ~DatasetRows() override;
    QList<Column> columns() const override;
    int rowCount() override;
    bool next() override;
    QVariant value(int column) const override;

private:
    data::Dataset &m_dataset;
    bool m_started = false;
};

// Every row of one table of the catalog, read forward and never kept, so that a table of any size is
// written in constant memory. The columns are the table's, in its own order. The values go from the bytes
// the database stores to the file's bytes, with no variant or UTF-16 text between where the format allows.
class TableRows : public ExportRows
{
public:
    // `only` names the columns to read (any case); empty: all of them. Throws DatabaseError when the table
    // is unknown or cannot be read.
    TableRows(data::Database &database, const QString &tableName, const QStringList &only = {});
    ~TableRows() override;
    QList<Column> columns() const override { return m_columns; }
    int rowCount() override;
    bool next() override;
    QVariant value(int column) const override;
    void appendText(int column, data::FieldType type, QByteArray &out, QChar delimiter) const override;

private:
    data::Database &m_database;
    QString m_table;
    QList<Column> m_columns;
    std::unique_ptr<data::ForwardReader> m_reader;
    int m_count = -1;
};

} // namespace kodal::datatools
