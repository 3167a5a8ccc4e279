#pragma once

#include "forms/HelpContexts.h"
#include "forms/WizardBase.h"

#include <memory>

namespace Ui {
class NewPropertyWizard;
}
namespace kodal::employees {
class EmployeeDataModule;
}

namespace kodal::company {

// The new-property wizard (component frmNewCompanyProperty): a new item of the company's property table in
// two pages, its location proposed from the location selected in the set-up window, its full name built at
// Finished. It assigns the item to nobody.
class NewPropertyWizard : public forms::WizardBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewPropertyWizard)

public:
    // `commands` (may be null) makes the user labels renamable.
    NewPropertyWizard(employees::EmployeeDataModule &module, forms::MainCommands *commands,
                      QWidget *parent = nullptr);
    ~NewPropertyWizard() override;

protected:
    data::Dataset &dataset() const override;
    QString headingPrefix() const override { return QStringLiteral("New Property Wizard - "); }
    QWidget *keyEntry() const override;
    data::Dataset *lookupTable() const override;
    int helpContext() const override { return forms::help::CompanyProperty; }
    QLabel *nameLabel() const override;
    QString recordName() const override;
    void createRecord() override;
    void deriveFields() override;

private:
    std::unique_ptr<Ui::NewPropertyWizard> m_ui;
    QMetaObject::Connection m_descriptionLeft;
    employees::EmployeeDataModule &m_module;
};

} // namespace kodal::company
