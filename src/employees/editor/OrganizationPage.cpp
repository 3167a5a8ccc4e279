/*
 * Builds the Organization detail page and applies its row. buildUi adds the General and Additional
 * Info pages to the page control and gives both grids the same columns. It then registers one
 * section over tOrganization with two enable groups and both grids. applyStep checks and posts the
 * row through the base class, then has the employee take the newest organisation row.
 */
#include "employees/editor/OrganizationPage.h"

#include "ui_OrganizationPage.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/rules/HistoryMirror.h"

namespace kodal::employees {

OrganizationPage::OrganizationPage(EmployeeDataModule &module, QWidget *parent)
    : DetailPage(module, {module.tOrganization}, parent)
{
    setObjectName(QStringLiteral("tsOrganization"));
    setWindowTitle(QStringLiteral("Organization"));
}

OrganizationPage::~OrganizationPage() = default;

void OrganizationPage::buildUi()
{
    m_ui = std::make_unique<Ui::OrganizationPage>();
    m_ui->setupUi(this);
    // The page control takes its pages in code: the form only creates them inside it.
    for (QWidget *page : {m_ui->tsOrganization_General, m_ui->tsOrganization_AdditionalInfo})
        m_ui->nbkOrganization->addPage(page, page->windowTitle());
    setColumns(*m_ui->tsDBGrid8, {{"ChangeDate", "Change Date", 80},
                                  {"JobTitle", "Job Title", 140},
                                  {"Department", "Dept/Division", 140},
                                  {"EEOClass", "EEO Class", 140},
                                  {"Location", "Location", 140},
                                  {"Supervisor", "Supervisor", 140},
                                  {"UserFld1", "User Fld1", 140},
                                  {"UserFld2", "User Fld2", 140},
                                  {"UserFld3", "User Fld3", 140},
                                  {"UserFld4", "User Fld4", 140},
                                  {"UserFld5", "User Fld5", 140}});
    // The change date the page writes, not the older Date column that nothing fills.
    setColumns(*m_ui->tsDBGrid1, {{"ChangeDate", "Change Date", 80},
                                  {"JobTitle", "Job Title", 140},
                                  {"Department", "Dept/Division", 140},
                                  {"EEOClass", "EEO Class", 140},
                                  {"Location", "Location", 140},
                                  {"Supervisor", "Supervisor", 140},
                                  {"UserFld1", "User Fld1", 140},
                                  {"UserFld2", "User Fld2", 140},
                                  {"UserFld3", "User Fld3", 140},
                                  {"UserFld4", "User Fld4", 140},
                                  {"UserFld5", "User Fld5", 140}});
    // Both grids and both groups are in one section, so the state routine enables them together.
    // Organization_ChangeDate is the entry Add gives the focus to.
    addSection({module().tOrganization,
                {m_ui->fshEnableGroup7, m_ui->fshEnableGroup8},
                {m_ui->tsDBGrid8, m_ui->tsDBGrid1},
                QStringLiteral("Organization_ChangeDate")});
}

bool OrganizationPage::applyStep(data::Table &table)
{
    build();
    // The only section, the one added in buildUi, is passed. A false result returns before the
    // employee row is changed, so the employee keeps its old values.
    if (!checkAndPost(table, m_ui->tsOrganization_General, &sections().first()))
        return false;
    // The employee carries the newest organisation row (Department, Location, Supervisor, ...).
    copyNewestRowToEmployee(module(), table);
    return true;
}

void OrganizationPage::showEntryPage(const Section &)
{
    // Add always opens on the General page, index 0.
    m_ui->nbkOrganization->setCurrentIndex(0);
}

} // namespace kodal::employees
