/*
 * Lists one field's display text for each row of a data source's active dataset, exposing only as
 * many rows as m_rows counts. A rebuild starts the list from rows the dataset has already read,
 * and fetchRows asks the dataset for more and inserts what arrives, so the list grows but never
 * shrinks between rebuilds. Every change of source, field, detail fields, dataset or row set
 * resets the list through rebuild, while a changed value repaints only the current row. data reads
 * each value straight from the dataset by row index, reading a missing row on demand.
 */
#include "platform/widgets/DatasetListModel.h"

#include "platform/data/DataSource.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"

#include <algorithm>

namespace kodal::widgets {

using data::Dataset;
using data::DataSource;

namespace {
// Rows read at a time while the list is scrolled.
constexpr int kPage = 256;
} // namespace

DatasetListModel::DatasetListModel(QObject *parent) : QAbstractListModel(parent) {}

data::DataSource *DatasetListModel::dataSource() const
{
    return m_source.source();
}

void DatasetListModel::setDataSource(DataSource *source)
{
    if (!m_source.follow(source))
        return;
    if (source) {
        m_source.keep(connect(source, &DataSource::datasetReplaced, this, &DatasetListModel::rebuild));
        m_source.keep(connect(source, &DataSource::dataSetChanged, this, &DatasetListModel::rebuild));
        // A value of the current row changed: only that row's text.
        m_source.keep(connect(source, &DataSource::fieldChanged, this, [this] {
            const Dataset *ds = dataset();
            const int row = ds ? ds->currentIndex() : -1;
            if (row >= 0 && row < m_rows)
                Q_EMIT dataChanged(index(row), index(row));
        }));
        // A destroyed source also rebuilds, so the list drops its rows instead of keeping a count
        // for rows it can no longer read.
        m_source.keep(connect(source, &QObject::destroyed, this, &DatasetListModel::rebuild));
    }
    rebuild();
}

void DatasetListModel::setFieldName(const QString &name)
{
    if (name == m_fieldName)
        return;
    m_fieldName = name;
    rebuild();
}

void DatasetListModel::setDetailFields(const QStringList &names)
{
    if (names == m_detailFields)
        return;
    m_detailFields = names;
    rebuild();
}

Dataset *DatasetListModel::dataset() const
{
    DataSource *source = m_source.source();
    Dataset *ds = source ? source->dataset() : nullptr;
    // An inactive dataset counts as none, so every method treats a closed dataset exactly like an
    // unbound list.
    return ds && ds->isActive() ? ds : nullptr;
}

int DatasetListModel::fieldIndex() const
{
    const Dataset *ds = dataset();
    const data::Field *f = ds ? ds->findField(m_fieldName) : nullptr;
    return f ? f->index() : -1;
}

void DatasetListModel::rebuild()
{
    beginResetModel();
    // Capped at kPage: a dataset that has read 1,000 rows opens the list with 256, one that has
    // read 40 with 40; a field the dataset lacks lists nothing.
    const Dataset *ds = dataset();
    // The rows the dataset has read already cost nothing to list.
    m_rows = ds && fieldIndex() >= 0 ? std::min(ds->fetchedRowCount(), kPage) : 0;
    endResetModel();
}

void DatasetListModel::fetchRows(int count)
{
    Dataset *ds = dataset();
    // A count at or below what is listed asks for nothing; this is the only place rows are added.
    if (!ds || fieldIndex() < 0 || count <= m_rows)
        return;
    ds->ensureRowsFetched(count);
    // The dataset may stop short at its end: asked for 512 with 300 rows in all, rows 256 to 299
    // are inserted and the list holds 300.
    const int available = std::min(count, ds->fetchedRowCount());
    if (available <= m_rows)
        return;
    beginInsertRows({}, m_rows, available - 1);
    m_rows = available;
    endInsertRows();
}

void DatasetListModel::fetchAll()
{
    while (canFetchMore({})) {
        const int before = m_rows;
        // Each pass asks for four pages (1,024 rows) more than are listed.
        fetchRows(m_rows + kPage * 4);
        // A pass that adds nothing ends the loop, since canFetchMore stays true while the row
        // count is unknown even when no more rows arrive.
        if (m_rows == before)
            break;
    }
}

int DatasetListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant DatasetListModel::data(const QModelIndex &index, int role) const
{
    Dataset *ds = dataset();
    const int column = fieldIndex();
    if (!ds || column < 0 || !index.isValid() || index.row() >= m_rows)
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // A row can be listed but not yet read when the dataset read from both ends; reading it here
    // may fail, and the row then shows empty rather than the error leaving data().
    if (!ds->isRowFetched(index.row())) {
        try {
            ds->ensureRowAt(index.row()); // a row between those read from either end
        } catch (const data::DatabaseError &) {
            return {};
        }
    }
    const QString text = ds->field(column)->displayTextOf(ds->valueAt(index.row(), column));
    // The edit text stays the bare field text, so the text a combo box shows when a row is chosen
    // matches the field's value.
    if (role == Qt::EditRole || m_detailFields.isEmpty())
        return text;
    QStringList details;
    for (const QString &name : m_detailFields) {
        const QString detail = valueText(*ds, index.row(), name);
        if (!detail.isEmpty())
            details.append(detail);
    }
    // "Ames, Ann" with details "Medical" and "Blue Cross" shows "Ames, Ann – Medical, Blue Cross";
    // empty detail values are left out, and with none left the bare text is shown.
    return details.isEmpty() ? text : text + QStringLiteral(" \u2013 ") + details.join(QStringLiteral(", "));
}

QString DatasetListModel::valueText(Dataset &ds, int row, const QString &fieldName) const
{
    const data::Field *f = ds.findField(fieldName);
    // A detail field the dataset lacks gives an empty text, which data() leaves out.
    return f ? f->displayTextOf(ds.valueAt(row, f->index())) : QString();
}

bool DatasetListModel::canFetchMore(const QModelIndex &parent) const
{
    const Dataset *ds = dataset();
    if (parent.isValid() || !ds || fieldIndex() < 0)
        return false;
    // More can be fetched while the dataset holds rows beyond the list, or has not yet learned how
    // many rows it has.
    return m_rows < ds->fetchedRowCount() || !ds->rowCountKnown();
}

void DatasetListModel::fetchMore(const QModelIndex &parent)
{
    // A list has no child rows, so only the top level fetches.
    if (!parent.isValid())
        fetchRows(m_rows + kPage);
}

} // namespace kodal::widgets
