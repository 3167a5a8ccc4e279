#pragma once

// A small edit window built on the edit-form pattern, used only by the tests to drive the pattern end to
// end: a location page (name and ID required, a city pick list, the list of locations) and a plan page
// with a date. Its Designer form is forms/DemoEditForm.ui; it works on the data module it is given.

#include "ui_DemoEditForm.h"

#include "employees/data/EmployeeDataModule.h"
#include "forms/EditFormBase.h"
#include "forms/FormRoutines.h"
#include "platform/widgets/FormBinder.h"

namespace kodal::test {

class DemoEditForm : public forms::EditFormBase
{
public:
    explicit DemoEditForm(employees::EmployeeDataModule &module, QWidget *parent = nullptr)
        : forms::EditFormBase(parent), m_module(module)
    {
        ui.setupUi(this);
        // The page control takes its pages in code: the form only creates them inside it.
        for (QWidget *page : {ui.tsLocation, ui.tsPlan})
            ui.nbkMain->addPage(page, page->windowTitle());
        widgets::GridColumn column;
        column.fieldName = QStringLiteral("LocationName");
        column.heading = QStringLiteral("Location");
        ui.grdLocations->setColumns({column});
        widgets::FormBinder(module).bind(*this);
        setUpForm();
    }

    Ui::DemoEditForm ui;

protected:
    QList<data::Dataset *> editDatasets() const override { return {m_module.tLocations, m_module.tBenefits}; }
    data::Database *database() const override { return m_module.Database1; }
    data::Dataset *lookupTable() const override { return m_module.tLookups; }

    void apply() override
    {
        if (forms::missingRequiredField(ui.nbkMain->currentPage()))
            return;
        EditFormBase::apply();
    }

    void addRecord() override { m_module.tLocations->append(); }
    void deleteRecords() override { forms::deleteSelectedRows(ui.grdLocations, &m_module); }

    QWidget *keyControl(data::Dataset &dataset) const override
    {
        return &dataset == m_module.tLocations ? ui.edtLocationName : nullptr;
    }

private:
    employees::EmployeeDataModule &m_module;
};

} // namespace kodal::test
