/*
 * Supplies the rows an export writes from two sources: an open dataset walked through its own
 * cursor, or one catalog table read forward by a SELECT of only the wanted columns. A caller takes
 * columns() for the header and rowCount() for the progress range. It then calls next() until it
 * returns false, reading each column of the current row through value() or appendText().
 */
#include "datatools/export/ExportRows.h"

#include "datatools/export/CsvText.h"

#include "platform/data/Database.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/ForwardReader.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/data/SqlCommand.h"

namespace kodal::datatools {

// The default path formats the value as UTF-16 text with csv::appendValue, then appends it
// converted to UTF-8; TableRows falls back to it.
void ExportRows::appendText(int column, data::FieldType type, QByteArray &out, QChar delimiter) const
{
    QString text;
    csv::appendValue(text, value(column), type, delimiter);
    out += text.toUtf8();
}

DatasetRows::DatasetRows(data::Dataset &dataset) : m_dataset(dataset) {}

DatasetRows::~DatasetRows() = default;

QList<ExportRows::Column> DatasetRows::columns() const
{
    QList<Column> columns;
    for (const auto &f : m_dataset.fields())
        columns.append({f->fieldName(), f->displayLabel(), f->dataType()});
    return columns;
}

int DatasetRows::rowCount()
{
    return m_dataset.recordCount();
}

bool DatasetRows::next()
{
    // The first call goes to the first record instead of advancing, so a dataset whose cursor was
    // already moved is still walked from its start.
    if (!m_started) {
        m_started = true;
        m_dataset.first();
    } else {
        m_dataset.next();
    }
    return !m_dataset.eof() && !m_dataset.isEmpty();
}

QVariant DatasetRows::value(int column) const
{
    return m_dataset.field(column)->value();
}

TableRows::TableRows(data::Database &database, const QString &tableName, const QStringList &only)
    : m_database(database)
{
    const data::TableDef *def = data::SchemaCatalog::instance().table(tableName.trimmed());
    if (!def)
        throw data::DatabaseError(data::DatabaseError::Kind::NotFound,
                                  QStringLiteral("Table %1 does not exist.").arg(tableName.trimmed()));
    m_table = def->name;
    // The reader fetches every column it selects for every row: a wide table is read no wider than asked.
    for (const data::ColumnDef &c : def->columns) {
        // Columns keep the table's order, not the order of `only`; a name in `only` that the table
        // lacks is ignored, and a column with no label uses its name.
        if (only.isEmpty() || only.contains(c.name, Qt::CaseInsensitive))
            m_columns.append({c.name, c.label.isEmpty() ? c.name : c.label, c.type});
    }
    QStringList names;
    for (const Column &c : std::as_const(m_columns))
        names.append(data::SqlCommand::quoted(c.name));
    m_reader = std::make_unique<data::ForwardReader>(
        database, QStringLiteral("SELECT %1 FROM %2")
                      .arg(names.join(QLatin1Char(',')), data::SqlCommand::quoted(m_table)));
}

TableRows::~TableRows() = default;

int TableRows::rowCount()
{
    // The count is queried on the first call and cached; -1 means not yet asked.
    if (m_count < 0)
        m_count = data::SqlCommand::scalar(m_database, QStringLiteral("SELECT COUNT(*) FROM ") +
                                                           data::SqlCommand::quoted(m_table))
                      .toInt();
    return m_count;
}

bool TableRows::next()
{
    return m_reader->next();
}

QVariant TableRows::value(int column) const
{
    return data::Field::fromStorage(m_columns.at(column).type, m_reader->value(column));
}

void TableRows::appendText(int column, data::FieldType type, QByteArray &out, QChar delimiter) const
{
    // The direct byte path is tried only for an ASCII delimiter; when csv::appendStored returns
    // false, the column goes through the text path instead.
    if (delimiter.unicode() >= 0x80 ||
        !csv::appendStored(out, *m_reader, column, type, char(delimiter.unicode())))
        ExportRows::appendText(column, type, out, delimiter);
}

} // namespace kodal::datatools
