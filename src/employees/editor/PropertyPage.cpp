/*
 * Builds the Property Assignments page and applies its row. buildUi adds the single General page,
 * sets the grid's columns, widens the PropertyName list and registers one section over
 * tPropertyDetails that focuses PropertyName. applyStep checks required fields and lets
 * completePropertyRow fill or refuse the row. It posts only when the row is not refused, all
 * inside reportErrors, so a database refusal beeps, is told and returns the focus to PropertyName.
 */
#include "employees/editor/PropertyPage.h"

#include "ui_PropertyPage.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/rules/PropertyRules.h"
#include "forms/FormRoutines.h"
#include "platform/data/Table.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/ReportErrors.h"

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
    // The full names are long ("ID - description [location]"): the open list shows them whole.
    m_ui->PropertyName->view()->setTextElideMode(Qt::ElideNone);
    // Keeps the closed box wide enough for about 30 characters of the long names.
    m_ui->PropertyName->setMinimumContentsLength(30);
    addSection({module().tPropertyDetails,
                {m_ui->grpProperty},
                {m_ui->grdProperty},
                QStringLiteral("PropertyName")});
}

void PropertyPage::focusPropertyName()
{
    m_ui->PropertyName->setFocus(Qt::OtherFocusReason);
}

bool PropertyPage::applyStep(data::Table &table)
{
    build();
    if (forms::missingRequiredField(m_ui->tsProperty_General))
        return false;
    widgets::ErrorTelling telling;
    // Rows have no key of their own, so a key violation is rare; any other refusal is told as it is.
    telling.text = [](const data::DatabaseError &e) {
        return e.isKeyViolation() ? QStringLiteral("\r\nThis record already exists and cannot be applied.")
                                  : QString();
    };
    telling.beep = true;
    telling.afterwards = [this](const data::DatabaseError &) { focusPropertyName(); };
    // Keeps a rule refusal, shown as its own error message, apart from a database error, which
    // reportErrors tells. Both end in false.
    bool refused = false;
    const bool completed = widgets::reportErrors(
        this,
        [&] {
            // A refusal returns before post, so the row stays in edit with what was typed.
            if (const Refusal refusal = completePropertyRow(module())) {
                ui::Messages::show(refusal->message, ui::MessageType::Error, ui::MessageButton::Ok, this,
                                   true);
                refused = true;
                return;
            }
            table.post();
        },
        telling);
    // The rule refusal did not come through the telling's afterwards, so the focus is moved here.
    if (refused)
        focusPropertyName();
    // True only when no error was reported and the row was not refused, which means post was
    // reached and succeeded.
    return completed && !refused;
}

} // namespace kodal::employees
