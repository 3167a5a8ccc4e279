#pragma once

#include "company/CompanyWindows.h"

#include <QDialog>

#include <memory>

namespace Ui {
class CompanySetupWindow;
}
namespace kodal::data {
class Dataset;
}
namespace kodal::widgets {
class DataGrid;
}

namespace kodal::company {

// The company set-up window (component name "frmCompanySetup"): the benefit plans, locations, property
// items and training types, one grid per page, with Add (the page's wizard), Properties (the page's editor
// on the current row) and Delete (the row with what refers to it). It keeps no data of its own.
class CompanySetupWindow : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompanySetupWindow)

public:
    enum Page { BenefitPlans, Locations, Property, TrainingTypes };

    CompanySetupWindow(employees::EmployeeDataModule &module, forms::MainCommands *commands,
                       QWidget *parent = nullptr);
    ~CompanySetupWindow() override;

    // The enabling rule: a grid is enabled while its table has rows, Properties likewise, Delete too except
    // that the last location stays; Add, Help and Close always.
    void updateStates();

    void add();
    void showProperties();
    void deleteCurrent();

Q_SIGNALS:
    // A wizard has closed (whether it added a row or not): the commands that depend on plans, property and
    // training types existing may have changed.
    void referenceDataChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    Page page() const;
    data::Dataset &dataset(Page page) const;
    widgets::DataGrid *grid(Page page) const;
    void setUpGrids();
    QStringList cascadeDelete(Page page, data::Dataset &row);

    std::unique_ptr<Ui::CompanySetupWindow> m_ui;
    employees::EmployeeDataModule &m_module;
    forms::MainCommands *m_commands;
};

} // namespace kodal::company
