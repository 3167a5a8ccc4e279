/*
 * Builds a new tLocations row through WizardBase, keyed by LocationID. The heading follows the
 * typed ID and name, deriveFields fills CityStateZip, and saveRecord refuses an ID another
 * location holds before the base saves.
 */
#include "company/NewLocationWizard.h"

#include "ui_NewLocationWizard.h"

#include "company/LocationRules.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/widgets/FormBinder.h"

#include <QLineEdit>

namespace kodal::company {

NewLocationWizard::NewLocationWizard(employees::EmployeeDataModule &module, QWidget *parent)
    : forms::WizardBase(parent), m_ui(std::make_unique<Ui::NewLocationWizard>()), m_module(module)
{
    m_ui->setupUi(this);
    widgets::FormBinder(module).bind(*this);
    setUpWizard();
    // The heading names the location as its ID and name are typed.
    for (QLineEdit *entry : {static_cast<QLineEdit *>(m_ui->LocationID), static_cast<QLineEdit *>(m_ui->LocationName)})
        connect(entry, &QLineEdit::textChanged, this, [this] {
            // Changes made while the wizard fills its entries do not retitle it.
            if (!isLoading())
                updateCaption();
        });
}

NewLocationWizard::~NewLocationWizard() = default;

data::Dataset &NewLocationWizard::dataset() const
{
    return *m_module.tLocations;
}

QWidget *NewLocationWizard::keyEntry() const
{
    return m_ui->LocationID;
}

data::Dataset *NewLocationWizard::lookupTable() const
{
    return m_module.tLookups;
}

QLabel *NewLocationWizard::nameLabel() const
{
    return m_ui->lblLocationName;
}

QString NewLocationWizard::recordName() const
{
    // ID "12" and name "Depot" give "12 - Depot".
    return m_ui->LocationID->text() + QStringLiteral(" - ") + m_ui->LocationName->text();
}

forms::WizardBase::SaveResult NewLocationWizard::saveRecord()
{
    // A second location of one ID is refused as a second location of one name is.
    if (isLocationIdTaken(*m_module.Database1, dataset()))
        return refuseDuplicate();
    // Only a free ID reaches the base's save.
    return WizardBase::saveRecord();
}

void NewLocationWizard::deriveFields()
{
    // Fills CityStateZip from the address the pages collected.
    deriveLocationFields(dataset());
}

} // namespace kodal::company
