#include "company/NewPropertyWizard.h"

#include "ui_NewPropertyWizard.h"

#include "company/rules/PropertyItems.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/widgets/FormBinder.h"

#include <QLineEdit>

namespace kodal::company {

NewPropertyWizard::NewPropertyWizard(employees::EmployeeDataModule &module, forms::MainCommands *commands,
                                     QWidget *parent)
    : forms::WizardBase(parent), m_ui(std::make_unique<Ui::NewPropertyWizard>()), m_module(module)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmNewCompanyProperty"));
    for (data::Dataset *ds :
         QList<data::Dataset *>{m_module.tProperty, m_module.tLocations, m_module.tLookups}) {
        if (!ds->isActive())
            ds->open();
    }
    widgets::FormBinder(m_module).bind(*this);
    setUpWizard(commands);
    // The heading names the item once the user has left its description.
    m_descriptionLeft =
        connect(m_ui->Property_Description->lineEdit(), &QLineEdit::editingFinished, this, [this] {
            if (!isLoading())
                updateCaption();
        });
}

NewPropertyWizard::~NewPropertyWizard()
{
    // The focus leaves the box once more as the window goes, when this part of it is gone.
    disconnect(m_descriptionLeft);
}

data::Dataset &NewPropertyWizard::dataset() const
{
    return *m_module.tProperty;
}

QWidget *NewPropertyWizard::keyEntry() const
{
    return m_ui->Property_Description;
}

data::Dataset *NewPropertyWizard::lookupTable() const
{
    return m_module.tLookups;
}

QLabel *NewPropertyWizard::nameLabel() const
{
    return m_ui->lblPropertyName;
}

QString NewPropertyWizard::recordName() const
{
    return m_ui->Property_Description->currentText();
}

void NewPropertyWizard::createRecord()
{
    WizardBase::createRecord();
    // The item is kept where the location selected in the set-up window is, when there is one.
    const data::Table &locations = *m_module.tLocations;
    if (locations.isActive() && !locations.isEmpty())
        dataset().fieldByName(u"Location")->setValue(locations.fieldByName(u"LocationName")->value());
}

void NewPropertyWizard::deriveFields()
{
    data::Dataset &item = dataset();
    item.fieldByName(u"FullName")
        ->setValue(propertyFullName(item.fieldByName(u"PropertyID")->asString(),
                                    item.fieldByName(u"PropertyDescription")->asString(),
                                    item.fieldByName(u"Location")->asString()));
}

} // namespace kodal::company
