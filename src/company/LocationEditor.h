#pragma once

#include "forms/EditFormBase.h"
#include "forms/HelpContexts.h"

#include <memory>

namespace Ui {
class LocationEditor;
}
namespace kodal::employees {
class EmployeeDataModule;
}

namespace kodal::company {

// The location editor (component name "frmLocations"): the current row of the data module's locations.
// Apply stores the row and, when its name changed, carries the new name into every row that keeps it, all
// in one transaction.
class LocationEditor : public forms::EditFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocationEditor)

public:
    explicit LocationEditor(employees::EmployeeDataModule &module, QWidget *parent = nullptr);
    ~LocationEditor() override;

    void updateStates(QObject *sender = nullptr) override;

protected:
    QList<data::Dataset *> editDatasets() const override;
    data::Database *database() const override;
    data::Dataset *lookupTable() const override;
    void apply() override;
    int helpContext() const override { return forms::help::Locations; }
    QWidget *keyControl(data::Dataset &dataset) const override;
    // Both pages show the one row: moving between them asks nothing, but General keeps the user while a
    // required entry there is empty.
    bool asksOnPageChange(const widgets::PageControl &pages, int to) const override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showRefusal(bool duplicateKey);

    std::unique_ptr<Ui::LocationEditor> m_ui;
    employees::EmployeeDataModule &m_module;
};

} // namespace kodal::company
