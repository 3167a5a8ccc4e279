/*
 * Forwards a dataset's notifications to the controls bound to it, passing them on only while the
 * source is enabled. setDataset drops the old dataset's connections before wiring the new one,
 * setEnabled replays the main notifications when turned back on, and edit puts the dataset into
 * edit for a control.
 */
#include "platform/data/DataSource.h"

namespace kodal::data {

DataSource::DataSource(QObject *parent) : QObject(parent)
{
}

DataSource::DataSource(Dataset *dataset, QObject *parent) : QObject(parent)
{
    setDataset(dataset);
}

void DataSource::setDataset(Dataset *dataset)
{
    // Setting the same dataset again returns early, so datasetReplaced is not emitted.
    if (dataset == m_dataset)
        return;
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataset = dataset;
    if (dataset) {
        // Each relay checks m_enabled when the dataset emits, so notifications arriving while
        // disabled are dropped, not queued.
        auto relay = [this](auto signal, auto mine) {
            m_connections.append(connect(m_dataset.data(), signal, this, [this, mine] {
                if (m_enabled)
                    Q_EMIT(this->*mine)();
            }));
        };
        relay(&Dataset::stateChanged, &DataSource::stateChanged);
        relay(&Dataset::dataSetChanged, &DataSource::dataSetChanged);
        relay(&Dataset::currentChanged, &DataSource::currentChanged);
        relay(&Dataset::aboutToLeaveRow, &DataSource::aboutToLeaveRow);
        relay(&Dataset::rowsCounted, &DataSource::rowsCounted);
        // Wired apart from relay, which only forwards argumentless signals, because this one
        // carries the Field.
        m_connections.append(connect(dataset, &Dataset::fieldChanged, this, [this](Field *f) {
            if (m_enabled)
                Q_EMIT fieldChanged(f);
        }));
    }
    Q_EMIT datasetReplaced();
}

void DataSource::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    // Replays state, row set and current row so controls catch up on what was dropped;
    // rowsCounted, aboutToLeaveRow and fieldChanged are not replayed.
    if (on) {
        Q_EMIT stateChanged();
        Q_EMIT dataSetChanged();
        Q_EMIT currentChanged();
    }
}

bool DataSource::edit()
{
    if (!m_dataset || !m_dataset->isActive())
        return false;
    // A dataset already in edit counts as editable even when autoEdit is off.
    if (m_dataset->isEditing())
        return true;
    if (!m_autoEdit)
        return false;
    m_dataset->edit();
    // Reads the state again rather than assuming the edit call succeeded.
    return m_dataset->isEditing();
}

} // namespace kodal::data
