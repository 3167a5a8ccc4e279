#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <Qt>

namespace kodal::data {
class Dataset;
class Field;
} // namespace kodal::data

namespace kodal::widgets {

class DataGrid;

// What a grid's print, preview and export put out: its shown columns in display order, with their headings,
// widths and alignment, and every row of its dataset, not only the rows read so far or in view. Rows are
// read by position, so the dataset's current row, and an edit on it, stay as they are.
class GridContents
{
public:
    struct Column
    {
        QString heading;
        int width = 0; // as the grid shows it, in pixels
        Qt::Alignment alignment = Qt::AlignLeft;
        const data::Field *field = nullptr; // null: the dataset has no such field, the column stays empty
    };

    // The grid's columns as they are now; rows come from its dataset, none while it is closed.
    explicit GridContents(const DataGrid &grid);

    const QList<Column> &columns() const { return m_columns; }
    // Reads rows up to `row` when needed; false when the dataset has no such row. Throws DatabaseError when
    // a read fails.
    bool hasRow(int row) const;
    // A value of a row that hasRow() has read, as stored (typed by the field), and as the grid shows it.
    QVariant value(int row, int column) const;
    QString displayText(int row, int column) const;

private:
    QList<Column> m_columns;
    data::Dataset *m_dataset = nullptr;
};

} // namespace kodal::widgets
