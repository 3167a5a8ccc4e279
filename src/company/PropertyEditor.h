#pragma once

#include "forms/EditFormBase.h"
#include "forms/HelpContexts.h"

#include <memory>

namespace Ui {
class PropertyEditor;
}
namespace kodal::employees {
class EmployeeDataModule;
}
namespace kodal::forms {
class MainCommands;
}

namespace kodal::company {

// The property editor (component frmCompanyProperty): edits the current item of the company's property
// table, builds its full name and, at every Apply, carries the item's ID, description, location and full
// name into each assignment of it, in the same transaction as the item. Its two user labels can be renamed
// when the main window's commands are given.
class PropertyEditor : public forms::EditFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PropertyEditor)

public:
    PropertyEditor(employees::EmployeeDataModule &module, forms::MainCommands *commands,
                   QWidget *parent = nullptr);
    ~PropertyEditor() override;

protected:
    QList<data::Dataset *> editDatasets() const override;
    data::Database *database() const override;
    data::Dataset *lookupTable() const override;
    int helpContext() const override { return forms::help::CompanyProperty; }
    QWidget *keyControl(data::Dataset &dataset) const override;
    void apply() override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool carryItem();

    std::unique_ptr<Ui::PropertyEditor> m_ui;
    employees::EmployeeDataModule &m_module;
    forms::MainCommands *m_commands;
};

} // namespace kodal::company
