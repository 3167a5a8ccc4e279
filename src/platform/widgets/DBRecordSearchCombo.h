#pragma once

#include "platform/widgets/DBComboBox.h"

namespace kodal::widgets {

class DatasetListModel;

// The box that chooses the current record of a data source (the current employee): it shows a field of the
// source's current row and lists that field over the source's rows. Typing moves the dataset to the first
// row whose field begins with the typed text, ignoring case (by locate), and completes the text to it;
// picking a row from the list moves the dataset to that row. It never edits the dataset. Leaving the box
// shows the current row's text again.
class DBRecordSearchCombo : public DBComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DBRecordSearchCombo)
    // Fields the list shows beside the field, separated by ";" (e.g. "PlanType;PlanName"), for a source
    // whose rows share the field's text.
    Q_PROPERTY(QString detailFields READ detailFields WRITE setDetailFields)

public:
    explicit DBRecordSearchCombo(QWidget *parent = nullptr);

    QString detailFields() const;
    void setDetailFields(const QString &names);

    // Opens the list on the current row.
    void showPopup() override;

protected:
    bool acceptsChanges() const override;
    bool beginChange() override;
    bool isCurrentValue(int row) const override;
    QString completionFor(const QString &typed) override;
    void commitTyped(const QString &text) override;
    void commitPicked(int row) override;
    void showFieldValue() override;
    void bindingChanged() override;

private:
    DatasetListModel *m_list;
    bool m_moving = false;
};

} // namespace kodal::widgets
