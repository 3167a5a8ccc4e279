/*
 * Declares the Licenses detail page over tLicenses. Its form is created by buildUi and kept in
 * m_ui, and applyStep posts its row.
 */
#pragma once

#include "employees/editor/DetailPage.h"

#include <memory>

namespace Ui {
class LicensesPage;
}

namespace kodal::employees {

// The editor's Licenses page ("tsLicenses").
class LicensesPage : public DetailPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LicensesPage)

public:
    explicit LicensesPage(EmployeeDataModule &module, QWidget *parent = nullptr);
    ~LicensesPage() override;

    bool applyStep(data::Table &table) override;

protected:
    void buildUi() override;

private:
    std::unique_ptr<Ui::LicensesPage> m_ui;
};

} // namespace kodal::employees
