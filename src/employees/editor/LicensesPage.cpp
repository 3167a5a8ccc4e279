/*
 * Builds the Licenses detail page on its first use and applies its row. buildUi sets the grid's
 * columns and registers one section over tLicenses. applyStep builds the page if needed, stops on
 * a missing required field, and then posts the row with postPageRow. A refused row puts the focus
 * on the issue date entry.
 */
#include "employees/editor/LicensesPage.h"

#include "ui_LicensesPage.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/editor/PageRowPost.h"
#include "forms/FormRoutines.h"

namespace kodal::employees {

LicensesPage::LicensesPage(EmployeeDataModule &module, QWidget *parent)
    : DetailPage(module, {module.tLicenses}, parent)
{
    setObjectName(QStringLiteral("tsLicenses"));
    setWindowTitle(QStringLiteral("Licenses  "));
}

LicensesPage::~LicensesPage() = default;

void LicensesPage::buildUi()
{
    m_ui = std::make_unique<Ui::LicensesPage>();
    m_ui->setupUi(this);
    setColumns(*m_ui->grdLicenses, {{"IssueDate", "Issue Date", 80},
                                    {"RenewalDate", "Renewal Date", 80},
                                    {"LicenseID", "License ID", 200},
                                    {"LicenseDescription", "Description", 200}});
    addSection(
        {module().tLicenses, {m_ui->grpLicenses}, {m_ui->grdLicenses}, QStringLiteral("Licenses_IssueDate")});
}

bool LicensesPage::applyStep(data::Table &table)
{
    build();
    if (forms::missingRequiredField(this))
        return false;
    return postPageRow(*this, table, QStringLiteral("Licenses_IssueDate"));
}

} // namespace kodal::employees
