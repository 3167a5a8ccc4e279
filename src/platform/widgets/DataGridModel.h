#pragma once

#include "platform/widgets/GridColumn.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

namespace kodal::data {
class DataSource;
class Dataset;
class Field;
} // namespace kodal::data

namespace kodal::widgets {

// The rows of a data source's dataset as a table of designed columns, one model row per dataset row.
//
// Rows come in as they are shown: a new set of rows starts with its first page, and fetchMore reads the next
// one, so a list of 100,000 rows opens at the cost of its first screen. Rows the dataset reads on
// its own (last(), a locate) join the model when its current row moves. The model resets when the set of
// rows changes (open, close, refresh, filter, insert, post, delete) and refreshes the current row when one
// of its values changes. It never writes: editing goes through the dataset.
class DataGridModel : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataGridModel)

public:
    // Rows read by one fetchMore (up to the next whole page), and the first page of a model no view sized.
    static constexpr int PageSize = 64;

    explicit DataGridModel(QObject *parent = nullptr);
    ~DataGridModel() override;

    // The data source whose dataset the model shows (none: an empty model); resets the model.
    data::DataSource *dataSource() const;
    void setDataSource(data::DataSource *source);
    // The source's dataset, or null.
    data::Dataset *dataset() const;

    // The designed columns, in designed order; setting them resets the model.
    const QList<GridColumn> &columns() const { return m_columns; }
    void setColumns(const QList<GridColumn> &columns);
    // The model column of a field (case-insensitive), or -1.
    int columnOf(const QString &fieldName) const;
    // The field name of a model column, or an empty text.
    QString fieldNameAt(int column) const;
    // Rows a new set of rows starts with: what the view shows. The dataset is asked to read as many when it
    // opens or jumps to its end.
    void setFirstPageRows(int rows);
    int firstPageRows() const { return m_firstPageRows; }

    // Changes a column's heading; false when the grid has no such column.
    bool setHeading(const QString &fieldName, const QString &heading);

    // The table: one row per dataset row read so far, one column per designed column; the field's display
    // text, the column's alignment and background; centred headings. Nothing is editable.
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Whether the dataset has rows the model has not taken in (never while the set is being reset).
    bool canFetchMore(const QModelIndex &parent) const override;
    // Reads up to the end of the next page of rows.
    void fetchMore(const QModelIndex &parent) override;

Q_SIGNALS:
    // The dataset's current row (-1: none), told after the model has taken in the rows up to it.
    void datasetRowChanged(int row);

private:
    void connectSource();
    void askForFirstPage();
    void resetFromDataset();
    void readDataset();
    void takeFetchedRows();
    void readRow(int row) const;
    void onCurrentChanged();
    void onFieldChanged(data::Field *field);
    void emitRowChanged(int row, int firstColumn, int lastColumn);
    const data::Field *fieldAt(int column) const;

    QPointer<data::DataSource> m_source;
    QList<QMetaObject::Connection> m_connections;
    QList<GridColumn> m_columns;
    QList<int> m_fieldIndexes; // the dataset's field index for each column, -1 when it has no such field
    int m_rowCount = 0;
    int m_firstPageRows = PageSize;
    int m_currentRow = -1;
    bool m_resetting = false;
    bool m_inserting = false;
};

} // namespace kodal::widgets
