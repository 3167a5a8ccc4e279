/*
 * Takes a grid's visible columns once, finding each column's field in the dataset up front, and
 * then reads rows by position on demand. A closed dataset is stored as null, so hasRow() reports
 * no rows and every field stays null.
 */
#include "platform/widgets/GridContents.h"

#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/DataGridModel.h"

namespace kodal::widgets {

GridContents::GridContents(const DataGrid &grid)
{
    data::Dataset *ds = grid.gridModel()->dataset();
    m_dataset = ds && ds->isActive() ? ds : nullptr;
    for (const GridColumn &c : grid.columns()) {
        if (!c.visible)
            continue;
        m_columns.append(
            {c.heading, c.width, c.alignment, m_dataset ? m_dataset->findField(c.fieldName) : nullptr});
    }
}

bool GridContents::hasRow(int row) const
{
    // A negative row or a closed dataset gives false without asking the dataset.
    return m_dataset && row >= 0 && m_dataset->ensureRowAt(row);
}

QVariant GridContents::value(int row, int column) const
{
    const data::Field *f = m_columns.at(column).field;
    return f ? m_dataset->valueAt(row, f->index()) : QVariant();
}

QString GridContents::displayText(int row, int column) const
{
    const data::Field *f = m_columns.at(column).field;
    return f ? f->displayTextOf(m_dataset->valueAt(row, f->index())) : QString();
}

} // namespace kodal::widgets
