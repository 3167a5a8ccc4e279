/*
 * Declares the wizard that adds a location row. It gives WizardBase its table, key entry, heading
 * text, help context and lookup table, and overrides saving and field derivation.
 */
#pragma once

#include "forms/HelpContexts.h"
#include "forms/WizardBase.h"

#include <memory>

namespace Ui {
class NewLocationWizard;
}
namespace kodal::employees {
class EmployeeDataModule;
}

namespace kodal::company {

// The new-location wizard (component name "frmNewLocation"): a location in three pages, its ID and name
// mandatory on every page.
class NewLocationWizard : public forms::WizardBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewLocationWizard)

public:
    explicit NewLocationWizard(employees::EmployeeDataModule &module, QWidget *parent = nullptr);
    ~NewLocationWizard() override;

protected:
    data::Dataset &dataset() const override;
    QString headingPrefix() const override { return QStringLiteral("New Location Wizard - "); }
    QWidget *keyEntry() const override;
    data::Dataset *lookupTable() const override;
    int helpContext() const override { return forms::help::NewLocationWizard; }
    QLabel *nameLabel() const override;
    QString recordName() const override;
    // Tests the ID against the stored locations before the base's save.
    SaveResult saveRecord() override;
    void deriveFields() override;

private:
    std::unique_ptr<Ui::NewLocationWizard> m_ui;
    // Held by reference: the data module must outlive the wizard.
    employees::EmployeeDataModule &m_module;
};

} // namespace kodal::company
