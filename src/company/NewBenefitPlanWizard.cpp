/*
 * Builds a new tBenefits row through the pages WizardBase runs. createRecord opens the table if
 * needed, appends a row and writes the defaults. Entering the Coverages page, or changing its
 * boxes, re-applies the shared enabling rule, and the plan type and name retitle the wizard.
 * deriveFields writes the eligibility flags from the chosen pay types.
 */
#include "company/NewBenefitPlanWizard.h"

#include "ui_NewBenefitPlanWizard.h"

#include "company/BenefitPlanRules.h"
#include "company/CoverageEntries.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/data/Field.h"
#include "platform/data/FieldType.h"
#include "platform/data/Table.h"
#include "platform/widgets/FormBinder.h"

namespace kodal::company {

NewBenefitPlanWizard::NewBenefitPlanWizard(employees::EmployeeDataModule &module,
                                           forms::MainCommands *commands, QWidget *parent)
    : forms::WizardBase(parent), m_module(module), m_ui(std::make_unique<Ui::NewBenefitPlanWizard>())
{
    m_ui->setupUi(this);
    widgets::FormBinder(module).bind(*this);
    setUpWizard(commands);
    // The coverage boxes and the part-time list re-run the rule at once, so the entries follow
    // each change.
    for (QCheckBox *box : {static_cast<QCheckBox *>(m_ui->chkES), static_cast<QCheckBox *>(m_ui->chkEC),
                           static_cast<QCheckBox *>(m_ui->chkEF)})
        connect(box, &QCheckBox::toggled, this, &NewBenefitPlanWizard::updateCoverages);
    connect(m_ui->PTEligibleTypes, &QComboBox::currentTextChanged, this,
            &NewBenefitPlanWizard::updateCoverages);
    connect(m_ui->Benefits_Plan_Type, &QComboBox::currentTextChanged, this,
            &NewBenefitPlanWizard::updateCaption);
    connect(m_ui->Benefits_Plan_Name, &QComboBox::currentTextChanged, this,
            &NewBenefitPlanWizard::updateCaption);
}

NewBenefitPlanWizard::~NewBenefitPlanWizard() = default;

data::Dataset &NewBenefitPlanWizard::dataset() const
{
    return *m_module.tBenefits;
}

QWidget *NewBenefitPlanWizard::keyEntry() const
{
    return m_ui->Benefits_Plan_Name;
}

data::Dataset *NewBenefitPlanWizard::lookupTable() const
{
    return m_module.tLookups;
}

QLabel *NewBenefitPlanWizard::nameLabel() const
{
    return m_ui->lblPlanName;
}

QString NewBenefitPlanWizard::recordName() const
{
    // Plan type "Dental" and name "Basic" give "Dental - Basic".
    return m_ui->Benefits_Plan_Type->currentText() + QStringLiteral(" - ") +
           m_ui->Benefits_Plan_Name->currentText();
}

void NewBenefitPlanWizard::createRecord()
{
    data::Table &plans = *m_module.tBenefits;
    // Opened here when closed, because append needs an open table.
    if (!plans.isActive())
        plans.open();
    plans.append();
    writeDefaults();
}

void NewBenefitPlanWizard::writeDefaults()
{
    const data::Dataset &row = *m_module.tBenefits;
    // PlanID (AutoInc) stays empty: the table numbers the plan when it is saved.
    for (const auto &field : row.fields()) {
        switch (field->dataType()) {
        case data::FieldType::Boolean:
            field->setValue(false);
            break;
        case data::FieldType::SmallInt:
        case data::FieldType::Integer:
        case data::FieldType::Float:
        case data::FieldType::Currency:
            field->setValue(0);
            break;
        default:
            break;
        }
    }
    const auto set = [&row](const char *name, const QVariant &value) {
        row.fieldByName(QString::fromLatin1(name))->setValue(value);
    };
    set("FTEligibleTypes", QStringLiteral("Hourly and Salaried"));
    set("PTEligibleTypes", QStringLiteral("none"));
    set("Plan_CostPeriod", QStringLiteral("Monthly"));
    set("Employee_Only", true);
}

void NewBenefitPlanWizard::pageEntered(QWidget *page)
{
    // Entering the page re-applies the rule, so the entries match the values the page now holds.
    if (page == m_ui->tsCoverages)
        updateCoverages();
}

void NewBenefitPlanWizard::updateCoverages()
{
    updateCoverageEntries(*m_ui->tsCoverages, *m_ui->PTEligibleTypes);
}

void NewBenefitPlanWizard::deriveFields()
{
    writeEligibilityFlags(*m_module.tBenefits);
}

} // namespace kodal::company
