#include "employees/editor/PropertyPage.h"

#include "ui_PropertyPage.h"

#include "employees/data/EmployeeDataModule.h"

namespace kodal::employees {

PropertyPage::PropertyPage(EmployeeDataModule &module, QWidget *parent)
    : DetailPage(module, {module.tPropertyDetails}, parent)
{
    setObjectName(QStringLiteral("tsProperty"));
    setWindowTitle(QStringLiteral("Property Assignments"));
}

PropertyPage::~PropertyPage() = default;

void PropertyPage::buildUi()
{
    m_ui = std::make_unique<Ui::PropertyPage>();
    m_ui->setupUi(this);
    // The page control takes its pages in code: the form only creates them inside it.
    for (QWidget *page : {m_ui->tsProperty_General})
        m_ui->nbkProperty->addPage(page, page->windowTitle());
    setColumns(*m_ui->grdProperty, {{"PropertyID", "Property ID", 120},
                                    {"PropertyDescription", "Property Name", 160},
                                    {"Location", "Location", 160},
                                    {"Assigned", "Assigned", 80},
                                    {"Qty", "Qty", 70},
                                    {"Returned", "Returned", 80},
                                    {"QtyRet", "Qty Ret", 70}});
    addSection({module().tPropertyDetails,
                {m_ui->grpProperty},
                {m_ui->grdProperty},
                QStringLiteral("PropertyName")});
}

} // namespace kodal::employees
