#pragma once

#include "forms/EditFormBase.h"
#include "forms/HelpContexts.h"

#include <memory>

namespace Ui {
class BenefitElectionsWindow;
}

namespace kodal::data {
class DataSource;
class Table;
} // namespace kodal::data

namespace kodal::forms {
class MainCommands;
}

namespace kodal::benefits {

class EligibleBenefitsWindow;

// The benefit elections window (component name "frmBenefitElections"): the election of the eligibility
// list's current employee and plan (coverage, dates, waiver, COBRA continuation, user fields) and, for a
// COBRA election, the premium payments received. The election follows the list's current row; a new one
// takes the employee's SSN and the plan's id, type and name from it, and the row's eligible date on Apply.
class BenefitElectionsWindow : public forms::EditFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BenefitElectionsWindow)

public:
    // `commands`: the main window's, whose user may rename the user labels (none: nobody may).
    BenefitElectionsWindow(EligibleBenefitsWindow &list, data::Database &database,
                           forms::MainCommands *commands = nullptr, QWidget *parent = nullptr);
    ~BenefitElectionsWindow() override;

    void updateStates(QObject *sender = nullptr) override;
    // Closing keeps the captions of the user labels.
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    QList<data::Dataset *> editDatasets() const override;
    data::Database *database() const override { return &m_database; }
    void apply() override;
    void addRecord() override;
    void cancelEdits() override;
    void deleteGridRows(widgets::DataGrid &grid) override;
    int helpContext() const override { return forms::help::Benefits; }
    bool asksOnPageChange(const widgets::PageControl &pages, int to) const override;

private:
    void createTables();
    void guardNewRows();
    bool applyElection();
    bool applyPayment();
    void fillCoverageTypes();
    void showPlanValues();
    void showEligibleRow();
    bool isCobraTicked() const;
    QVariant eligibleValue(const QString &fieldName) const;

    std::unique_ptr<Ui::BenefitElectionsWindow> m_ui;
    EligibleBenefitsWindow &m_list;
    data::Database &m_database;
    forms::MainCommands *m_commands;
    data::Table *m_details = nullptr;
    data::DataSource *m_detailsSource = nullptr;
    data::Table *m_payments = nullptr;
    data::DataSource *m_paymentsSource = nullptr;
};

} // namespace kodal::benefits
