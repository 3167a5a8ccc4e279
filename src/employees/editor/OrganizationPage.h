/*
 * Declares the Organization detail page over tOrganization. groupsAlwaysEnabled returns true, so
 * its entry groups stay enabled even when the table has no rows.
 */
#pragma once

#include "employees/editor/DetailPage.h"

#include <memory>

namespace Ui {
class OrganizationPage;
}

namespace kodal::employees {

// The editor's Organization page ("tsOrganization").
class OrganizationPage : public DetailPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OrganizationPage)

public:
    explicit OrganizationPage(EmployeeDataModule &module, QWidget *parent = nullptr);
    ~OrganizationPage() override;

    void showEntryPage(const Section &section) override;
    bool applyStep(data::Table &table) override;
    bool groupsAlwaysEnabled() const override { return true; }

protected:
    void buildUi() override;

private:
    std::unique_ptr<Ui::OrganizationPage> m_ui;
};

} // namespace kodal::employees
