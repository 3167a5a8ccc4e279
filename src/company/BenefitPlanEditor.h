#pragma once

#include "forms/EditFormBase.h"
#include "forms/HelpContexts.h"

#include <QPointer>

#include <memory>

class QLabel;

namespace Ui {
class BenefitPlanEditor;
}
namespace kodal::employees {
class EmployeeDataModule;
}
namespace kodal::forms {
class MainCommands;
}

namespace kodal::company {

// The benefit plan editor (component frmBenefits): the current plan of the data module's tBenefits on six
// pages. Apply derives the eligibility flags and, when the plan's type or name changed, carries both into
// the employees' elections and COBRA payments, in one transaction with the plan row.
class BenefitPlanEditor : public forms::EditFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BenefitPlanEditor)

public:
    // `commands` (may be null) makes the user labels renamable.
    BenefitPlanEditor(employees::EmployeeDataModule &module, forms::MainCommands *commands,
                      QWidget *parent = nullptr);
    ~BenefitPlanEditor() override;

    void updateStates(QObject *sender = nullptr) override;

protected:
    QList<data::Dataset *> editDatasets() const override;
    data::Database *database() const override;
    data::Dataset *lookupTable() const override;
    int helpContext() const override { return forms::help::BenefitPlans; }
    QWidget *keyControl(data::Dataset &dataset) const override;
    bool asksOnPageChange(const widgets::PageControl &pages, int to) const override;
    void apply() override;

    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateCoverages();
    bool leaveGeneralPage(int from);

    employees::EmployeeDataModule &m_module;
    forms::MainCommands *m_commands;
    std::unique_ptr<Ui::BenefitPlanEditor> m_ui;
    QPointer<QWidget> m_remembered;
};

} // namespace kodal::company
