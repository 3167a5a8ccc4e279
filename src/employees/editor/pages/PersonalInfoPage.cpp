/*
 * Builds the Personal Info sheet with three tabs and opens it on General. Its Apply step checks
 * only General's required entries. When the row is in edit, it writes the derived fields from the
 * typed entries and then posts the row. The derivation runs before the post so the derived values
 * go out with it.
 */
#include "employees/editor/pages/PersonalInfoPage.h"

#include "ui_PersonalInfoPage.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/editor/pages/EmployeeRowPost.h"
#include "employees/rules/DerivedNames.h"
#include "employees/rules/EmployeeRules.h"
#include "forms/FormRoutines.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"

namespace kodal::employees {

PersonalInfoPage::PersonalInfoPage(EmployeeDataModule &module, QWidget *parent)
    : EmployeePage(module, parent), m_ui(std::make_unique<Ui::PersonalInfoPage>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("tsPersonalInfo"));
    // The page control takes its pages in code; the form only creates them inside it.
    for (QWidget *page :
         {m_ui->tsPersonalInfo_General, m_ui->tsContacts, m_ui->tsPersonalInfo_AdditionalInfo})
        m_ui->nbkPersonalInfo->addPage(page, page->windowTitle());
    // The sheet opens on General, the tab whose entries Apply enforces.
    m_ui->nbkPersonalInfo->setCurrentIndex(0);
}

PersonalInfoPage::~PersonalInfoPage() = default;

bool PersonalInfoPage::applyStep()
{
    // Only the General page has required entries that Apply enforces, whichever page is shown.
    if (forms::missingRequiredField(m_ui->tsPersonalInfo_General))
        return false;
    // A row that is not in edit is neither derived nor posted, and counts as applied.
    if (!module().qEmployee->isEditing())
        return true;
    // The derived values must be written before the post, or they would not go out with this row.
    deriveFields();
    return postEmployeeRow(module(), this, m_ui->FirstName);
}

void PersonalInfoPage::deriveFields()
{
    data::Query &employee = *module().qEmployee;
    const auto set = [&employee](const char *name, const QVariant &value) {
        employee.fieldByName(QString::fromLatin1(name))->setValue(value);
    };
    // The names come from the controls' trimmed text, not from the fields, so surrounding spaces
    // never reach the derived names.
    const QString first = m_ui->FirstName->text().trimmed();
    const QString init = m_ui->Init->text().trimmed();
    const QString last = m_ui->LastName->text().trimmed();
    set("FirstLastName", firstLastName(first, init, last));
    set("LastFirstName", lastFirstName(first, init, last));
    // An empty date leaves its month as it is.
    if (!employee.fieldByName(u"HireDate")->isNull())
        set("HireMonth", hireMonthOf(module()));
    // An empty nickname takes the first name; a nickname the user typed is kept.
    if (m_ui->Nickname->text().trimmed().isEmpty())
        set("Nickname", first);
    if (!employee.fieldByName(u"DOB")->isNull())
        set("BirthMonth", birthMonthOf(module()));
    const QString line =
        cityStateZip(m_ui->City->currentText().trimmed(), m_ui->States->currentText().trimmed(),
                     m_ui->Postal_Code->currentText().trimmed());
    // A null line leaves CityStateZip as it is, while an empty but non-null line overwrites it.
    if (!line.isNull())
        set("CityStateZip", line);
}

} // namespace kodal::employees
