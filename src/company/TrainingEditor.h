#pragma once

#include "forms/EditFormBase.h"
#include "forms/HelpContexts.h"

#include <memory>

namespace Ui {
class TrainingEditor;
}
namespace kodal::employees {
class EmployeeDataModule;
}

namespace kodal::company {

// The training type editor (component frmTraining): edits the current type of the company's training
// table within its group. Apply derives the company's share of the fee and the renewal text and, when the
// training was renamed, carries the new name into the employees' training records under the old one, all
// in the same transaction as the type.
class TrainingEditor : public forms::EditFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrainingEditor)

public:
    explicit TrainingEditor(employees::EmployeeDataModule &module, QWidget *parent = nullptr);
    ~TrainingEditor() override;

protected:
    QList<data::Dataset *> editDatasets() const override;
    data::Database *database() const override;
    data::Dataset *lookupTable() const override;
    int helpContext() const override { return forms::help::TrainingEditor; }
    QWidget *keyControl(data::Dataset &dataset) const override;
    void apply() override;

private:
    bool storeType();

    std::unique_ptr<Ui::TrainingEditor> m_ui;
    employees::EmployeeDataModule &m_module;
};

} // namespace kodal::company
