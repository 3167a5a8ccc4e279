#pragma once

#include "forms/EditFormBase.h"
#include "forms/HelpContexts.h"

#include <memory>

namespace Ui {
class ListsMaintenanceWindow;
}
namespace kodal::employees {
class EmployeeDataModule;
}

namespace kodal::company {

// Pick-list maintenance (component name "frmLists"): every value of every pick list in one grid; New adds a
// value to a list chosen by name, typing corrects the current value, the Delete key in the grid deletes the
// selected values.
class ListsMaintenanceWindow : public forms::EditFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListsMaintenanceWindow)

public:
    explicit ListsMaintenanceWindow(employees::EmployeeDataModule &module, QWidget *parent = nullptr);
    ~ListsMaintenanceWindow() override;

    void updateStates(QObject *sender = nullptr) override;

protected:
    QList<data::Dataset *> editDatasets() const override;
    data::Database *database() const override;
    void apply() override;
    void addRecord() override;
    void cancelEdits() override;
    int helpContext() const override { return forms::help::ListsMaintenance; }
    QWidget *keyControl(data::Dataset &dataset) const override;
    void showEvent(QShowEvent *event) override;

private:
    bool refuse(QWidget *entry, const QString &note);
    bool listHoldsOther(const QString &list, const QString &value) const;

    std::unique_ptr<Ui::ListsMaintenanceWindow> m_ui;
    employees::EmployeeDataModule &m_module;
};

} // namespace kodal::company
