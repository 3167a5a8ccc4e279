/*
 * Fills in the hooks of the wizard base for a new training type: the training table as the
 * record's dataset, the shared lookup table for its pick lists, the name box as key entry and
 * heading source, zeroed figures for a new row, and the derived employer share and renewal text.
 */
#include "company/NewTrainingWizard.h"

#include "ui_NewTrainingWizard.h"

#include "company/rules/TrainingTypes.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/widgets/FormBinder.h"

namespace kodal::company {

NewTrainingWizard::NewTrainingWizard(employees::EmployeeDataModule &module, QWidget *parent)
    : forms::WizardBase(parent), m_ui(std::make_unique<Ui::NewTrainingWizard>()), m_module(module)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmNewTraining"));
    // Each table is opened only when it is not already active, so a table another window uses is
    // not reopened.
    for (data::Dataset *ds : QList<data::Dataset *>{m_module.tTraining, m_module.tLookups}) {
        if (!ds->isActive())
            ds->open();
    }
    m_module.setDisplayFormats(*m_module.tTraining);
    widgets::FormBinder(m_module).bind(*this);
    setUpWizard();
}

NewTrainingWizard::~NewTrainingWizard() = default;

data::Dataset &NewTrainingWizard::dataset() const
{
    return *m_module.tTraining;
}

QWidget *NewTrainingWizard::keyEntry() const
{
    return m_ui->Training_Name;
}

data::Dataset *NewTrainingWizard::lookupTable() const
{
    return m_module.tLookups;
}

QLabel *NewTrainingWizard::nameLabel() const
{
    return m_ui->lblTrainingName;
}

QString NewTrainingWizard::recordName() const
{
    return m_ui->Training_Name->currentText();
}

void NewTrainingWizard::createRecord()
{
    WizardBase::createRecord();
    // The base makes the row first; the five figures then start at 0 rather than empty, so the
    // derived fields always have numbers to work from.
    for (const char *figure : {"RequiredHours", "TrainingCost", "EmployeePay", "EmployerPay", "RenewPeriod"})
        dataset().fieldByName(QString::fromLatin1(figure))->setValue(0);
}

void NewTrainingWizard::deriveFields()
{
    // The same derivation the training editor runs inside its Apply, here applied to the wizard's
    // new row.
    data::Dataset &type = dataset();
    type.fieldByName(u"EmployerPay")
        ->setValue(employerShare(type.fieldByName(u"TrainingCost")->asFloat(),
                                 type.fieldByName(u"EmployeePay")->asFloat()));
    type.fieldByName(u"RenewDescription")
        ->setValue(renewDescription(int(type.fieldByName(u"RenewPeriod")->asInteger())));
}

} // namespace kodal::company
