/*
 * Keeps the employee's emergency contacts as one detail page over a single table, whose form, grid
 * columns and section are made on first build. Its Apply step checks the page's required entries,
 * then hands the row to postPageRow with ContactName as the key entry and its own duplicate
 * message.
 */
#include "employees/editor/ContactsPage.h"

#include "ui_ContactsPage.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/editor/PageRowPost.h"
#include "forms/FormRoutines.h"

namespace kodal::employees {

// The contacts table is known before building, so the editor can follow it from the start.
ContactsPage::ContactsPage(EmployeeDataModule &module, QWidget *parent)
    : DetailPage(module, {module.tContacts}, parent)
{
    setObjectName(QStringLiteral("tsEmergencyContacts"));
    setWindowTitle(QStringLiteral("Contacts"));
}

ContactsPage::~ContactsPage() = default;

void ContactsPage::buildUi()
{
    m_ui = std::make_unique<Ui::ContactsPage>();
    m_ui->setupUi(this);
    setColumns(*m_ui->grdContacts, {{"ContactName", "Contact Name", 180},
                                    {"Relationship", "Relationship", 120},
                                    {"HomePhone", "Home Phone", 100},
                                    {"HomePhExt", "Home Ph Ext", 100},
                                    {"BusinessPhone", "Business Phone", 100},
                                    {"BusinessPhExt", "Bus Ph Ext", 100},
                                    {"FaxNo", "Fax No", 100},
                                    {"MobilePhone", "Mobile Phone", 100},
                                    {"Pager", "Pager", 100},
                                    {"EmailAddr1", "Email Address1", 200}});
    addSection({module().tContacts, {m_ui->grpContacts}, {m_ui->grdContacts}, QStringLiteral("ContactName")});
}

bool ContactsPage::applyStep(data::Table &table)
{
    build();
    // Required entries are checked across the whole page; when one is missing, the row stays in
    // edit and nothing is posted.
    if (forms::missingRequiredField(this))
        return false;
    // The one page whose words carry no leading blank line.
    return postPageRow(*this, table, QStringLiteral("ContactName"),
                       QStringLiteral("This record already exists and cannot be applied."));
}

} // namespace kodal::employees
