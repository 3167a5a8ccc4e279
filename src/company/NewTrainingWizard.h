#pragma once

#include "forms/HelpContexts.h"
#include "forms/WizardBase.h"

#include <memory>

namespace Ui {
class NewTrainingWizard;
}
namespace kodal::employees {
class EmployeeDataModule;
}

namespace kodal::company {

// The new-training-type wizard (component frmNewTraining): a new type of the company's training table on
// one page, its figures starting at 0. Next needs a group, a name and hours other than 0; Finished derives
// the company's share of the fee and the renewal text as the training editor does.
class NewTrainingWizard : public forms::WizardBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewTrainingWizard)

public:
    explicit NewTrainingWizard(employees::EmployeeDataModule &module, QWidget *parent = nullptr);
    ~NewTrainingWizard() override;

protected:
    data::Dataset &dataset() const override;
    QString headingPrefix() const override { return QStringLiteral("New Training Type Wizard - "); }
    QWidget *keyEntry() const override;
    data::Dataset *lookupTable() const override;
    int helpContext() const override { return forms::help::NewTrainingWizard; }
    QLabel *nameLabel() const override;
    QString recordName() const override;
    void createRecord() override;
    void deriveFields() override;

private:
    std::unique_ptr<Ui::NewTrainingWizard> m_ui;
    employees::EmployeeDataModule &m_module;
};

} // namespace kodal::company
