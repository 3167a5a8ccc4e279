#include "platform/widgets/DataGridModel.h"

#include "platform/data/DataSource.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"

#include <QBrush>
#include <QScopedValueRollback>

namespace kodal::widgets {

DataGridModel::DataGridModel(QObject *parent) : QAbstractTableModel(parent) {}

DataGridModel::~DataGridModel() = default;

data::DataSource *DataGridModel::dataSource() const
{
    return m_source;
}

data::Dataset *DataGridModel::dataset() const
{
    return m_source ? m_source->dataset() : nullptr;
}

void DataGridModel::setDataSource(data::DataSource *source)
{
    if (source == m_source)
        return;
    m_source = source;
    connectSource();
    askForFirstPage();
    resetFromDataset();
    Q_EMIT datasetRowChanged(m_currentRow);
}

void DataGridModel::connectSource()
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (!m_source)
        return;
    using data::DataSource;
    m_connections = {
        connect(m_source, &DataSource::dataSetChanged, this, &DataGridModel::resetFromDataset),
        connect(m_source, &DataSource::currentChanged, this, &DataGridModel::onCurrentChanged),
        connect(m_source, &DataSource::fieldChanged, this, &DataGridModel::onFieldChanged),
        // Counted, the whole list takes its place now, before the user scrolls or jumps to its end.
        connect(m_source, &DataSource::rowsCounted, this, &DataGridModel::takeFetchedRows),
        connect(m_source, &DataSource::datasetReplaced, this,
                [this] {
                    askForFirstPage();
                    resetFromDataset();
                    Q_EMIT datasetRowChanged(m_currentRow);
                }),
        connect(m_source, &QObject::destroyed, this,
                [this] {
                    m_source = nullptr;
                    m_connections.clear();
                    resetFromDataset();
                }),
    };
}

void DataGridModel::setColumns(const QList<GridColumn> &columns)
{
    const QScopedValueRollback resetting(m_resetting, true);
    beginResetModel();
    m_columns = columns;
    readDataset();
    endResetModel();
}

int DataGridModel::columnOf(const QString &fieldName) const
{
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QString DataGridModel::fieldNameAt(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).fieldName : QString();
}

bool DataGridModel::setHeading(const QString &fieldName, const QString &heading)
{
    const int column = columnOf(fieldName);
    if (column < 0)
        return false;
    if (m_columns[column].heading != heading) {
        m_columns[column].heading = heading;
        Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    }
    return true;
}

void DataGridModel::setFirstPageRows(int rows)
{
    m_firstPageRows = std::max(1, rows);
    askForFirstPage();
}

void DataGridModel::askForFirstPage()
{
    // The dataset reads that many rows when it opens and when it jumps to its end, so that the screen
    // shown then costs one read.
    if (data::Dataset *ds = dataset())
        ds->setFirstPageRows(m_firstPageRows);
}

// ---- rows ------------------------------------------------------------------------------------------------

void DataGridModel::resetFromDataset()
{
    const QScopedValueRollback resetting(m_resetting, true);
    beginResetModel();
    readDataset();
    endResetModel();
}

void DataGridModel::readDataset()
{
    data::Dataset *ds = dataset();
    const bool active = ds && ds->isActive();
    // The first page at once: what a grid shows when it opens. The rest comes as the view asks for it.
    if (active)
        ds->ensureRowsFetched(m_firstPageRows);
    m_fieldIndexes.clear();
    for (const GridColumn &column : std::as_const(m_columns)) {
        const data::Field *field = active ? ds->findField(column.fieldName) : nullptr;
        m_fieldIndexes.append(field ? field->index() : -1);
    }
    m_rowCount = active ? ds->fetchedRowCount() : 0;
    m_currentRow = active ? ds->currentIndex() : -1;
}

void DataGridModel::takeFetchedRows()
{
    const data::Dataset *ds = dataset();
    if (!ds || !ds->isActive() || ds->controlsDisabled())
        return;
    const int fetched = ds->fetchedRowCount();
    if (fetched < m_rowCount) {
        // Rows went away without a notice of the set: start again from what the dataset holds.
        resetFromDataset();
    } else if (fetched > m_rowCount) {
        // Those told of the new rows may ask for more: not before these are in.
        const QScopedValueRollback inserting(m_inserting, true);
        beginInsertRows({}, m_rowCount, fetched - 1);
        m_rowCount = fetched;
        endInsertRows();
    }
}

bool DataGridModel::canFetchMore(const QModelIndex &parent) const
{
    const data::Dataset *ds = dataset();
    // Not while those told of the reset are still looking at the new set.
    if (parent.isValid() || m_resetting || m_inserting || !ds || !ds->isActive() || ds->controlsDisabled())
        return false;
    return m_rowCount < ds->fetchedRowCount() || !ds->rowCountKnown();
}

void DataGridModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // Whole pages, so that a list opens with exactly one page however many rows opening read.
    const int target = (m_rowCount / PageSize + 1) * PageSize;
    dataset()->ensureRowsFetched(target);
    takeFetchedRows();
}

void DataGridModel::onCurrentChanged()
{
    // A move of the dataset (last(), a locate) may have read rows the model has not taken in yet.
    takeFetchedRows();
    const data::Dataset *ds = dataset();
    const int row = ds && ds->isActive() ? ds->currentIndex() : -1;
    const int lastColumn = int(m_columns.size()) - 1;
    // The row left and the row reached: a cancelled edit shows its old values again.
    if (m_currentRow != row)
        emitRowChanged(m_currentRow, 0, lastColumn);
    emitRowChanged(row, 0, lastColumn);
    m_currentRow = row;
    Q_EMIT datasetRowChanged(row);
}

void DataGridModel::onFieldChanged(data::Field *field)
{
    const data::Dataset *ds = dataset();
    if (!ds || !ds->isActive())
        return;
    const int row = ds->currentIndex();
    if (!field) {
        emitRowChanged(row, 0, int(m_columns.size()) - 1);
        return;
    }
    if (field->dataset() != ds)
        return;
    for (qsizetype column = 0; column < m_fieldIndexes.size(); ++column) {
        if (m_fieldIndexes.at(column) == field->index())
            emitRowChanged(row, int(column), int(column));
    }
}

void DataGridModel::emitRowChanged(int row, int firstColumn, int lastColumn)
{
    if (row < 0 || row >= m_rowCount || firstColumn > lastColumn)
        return;
    Q_EMIT dataChanged(index(row, firstColumn), index(row, lastColumn));
}

void DataGridModel::readRow(int row) const
{
    // After a jump to the end the rows between are read as they come into view, from the nearer end.
    data::Dataset *ds = dataset();
    if (!ds || ds->isRowFetched(row) || m_resetting)
        return;
    const int before = ds->fetchedRowCount();
    try {
        ds->ensureRowAt(row);
    } catch (const data::DatabaseError &) {
        return; // shown empty; the next move of the dataset reports the error
    }
    // Rows others added or removed meanwhile: the model takes the new count in once this paint is done.
    if (ds->fetchedRowCount() != before)
        QMetaObject::invokeMethod(const_cast<DataGridModel *>(this), &DataGridModel::takeFetchedRows,
                                  Qt::QueuedConnection);
}

// ---- contents --------------------------------------------------------------------------------------------

int DataGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int DataGridModel::columnCount(const QModelIndex &parent) const
{
    // The columns stay while the dataset is closed, so the views keep their column order and widths.
    return parent.isValid() ? 0 : int(m_columns.size());
}

const data::Field *DataGridModel::fieldAt(int column) const
{
    const data::Dataset *ds = dataset();
    const int fieldIndex = m_fieldIndexes.value(column, -1);
    if (!ds || fieldIndex < 0 || fieldIndex >= ds->fieldCount())
        return nullptr;
    return ds->field(fieldIndex);
}

QVariant DataGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const GridColumn &column = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        const data::Field *field = fieldAt(index.column());
        if (!field)
            return {};
        readRow(index.row());
        return field->displayTextOf(field->dataset()->valueAt(index.row(), field->index()));
    }
    case Qt::TextAlignmentRole: {
        Qt::Alignment alignment = column.alignment;
        if (!(alignment & Qt::AlignVertical_Mask))
            alignment |= Qt::AlignVCenter;
        return int(alignment);
    }
    case Qt::BackgroundRole:
        return column.background.isValid() ? QVariant(QBrush(column.background)) : QVariant();
    default:
        return {};
    }
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns.at(section).heading;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Shown and selected, never edited in place.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace kodal::widgets
