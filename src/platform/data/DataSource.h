#pragma once

#include "platform/data/Dataset.h"

#include <QObject>
#include <QPointer>

namespace kodal::data {

// Links a dataset to controls and grids: relays its state, row-set, current-row and field notifications, and
// puts it into edit on a control's first keystroke when autoEdit is on.
class DataSource : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataSource)

public:
    explicit DataSource(QObject *parent = nullptr);
    DataSource(Dataset *dataset, QObject *parent);

    Dataset *dataset() const { return m_dataset; }
    void setDataset(Dataset *dataset);
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool on) { m_autoEdit = on; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on);
    Dataset::State state() const { return m_dataset ? m_dataset->state() : Dataset::State::Inactive; }

    // For a control about to change a value: puts the dataset into edit when autoEdit allows it.
    // Returns whether the dataset is now being edited.
    bool edit();

Q_SIGNALS:
    void datasetReplaced();
    void stateChanged();
    void dataSetChanged();
    void currentChanged();
    void fieldChanged(kodal::data::Field *field);
    // The dataset counted its rows (Dataset::rowsCounted).
    void rowsCounted();
    // The dataset is about to leave its row (Dataset::aboutToLeaveRow).
    void aboutToLeaveRow();

private:
    QPointer<Dataset> m_dataset;
    QList<QMetaObject::Connection> m_connections;
    bool m_autoEdit = true;
    bool m_enabled = true;
};

} // namespace kodal::data
