#pragma once

// A small wizard built on the wizard pattern, used only by the tests to drive the pattern end to end: a new
// location in two pages (name and ID mandatory; contact and city) and the Finished page. Its Designer form
// is forms/DemoWizard.ui; it works on the data module it is given. A test can refuse a page through
// refusePage, as a wizard's own page check does.

#include "ui_DemoWizard.h"

#include "employees/data/EmployeeDataModule.h"
#include "forms/WizardBase.h"
#include "platform/widgets/FormBinder.h"

namespace kodal::test {

class DemoWizard : public forms::WizardBase
{
public:
    explicit DemoWizard(employees::EmployeeDataModule &module, QWidget *parent = nullptr)
        : forms::WizardBase(parent), m_module(module)
    {
        ui.setupUi(this);
        widgets::FormBinder(module).bind(*this);
        setUpWizard();
    }

    Ui::DemoWizard ui;
    // The page whose check refuses Next; null for none.
    QWidget *refusePage = nullptr;
    int checks = 0;

protected:
    data::Dataset &dataset() const override { return *m_module.tLocations; }
    data::Dataset *lookupTable() const override { return m_module.tLookups; }
    QString headingPrefix() const override { return QStringLiteral("New Location Wizard - "); }
    QWidget *keyEntry() const override { return ui.LocationName; }
    QLabel *nameLabel() const override { return ui.lblLocationName; }
    QString recordName() const override
    {
        return ui.LocationID->text() + QStringLiteral(" - ") + ui.LocationName->text();
    }

    bool checkPage(QWidget *page) override
    {
        ++checks;
        return page != refusePage;
    }

private:
    employees::EmployeeDataModule &m_module;
};

} // namespace kodal::test
