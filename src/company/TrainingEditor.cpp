/*
 * Binds the training-type editor to the employee data module and, on Apply, stores the edited type
 * through storeWithCascade: the employer's share and the renewal text are derived, and the
 * training records are renamed to the new group and name in the same transaction as the type's
 * post.
 */
#include "company/TrainingEditor.h"

#include "ui_TrainingEditor.h"

#include "company/ReferenceApply.h"
#include "company/rules/TrainingTypes.h"
#include "employees/data/EmployeeDataModule.h"
#include "forms/FormRoutines.h"
#include "platform/widgets/FormBinder.h"
#include "platform/widgets/ReportErrors.h"

#include <QAbstractButton>

namespace kodal::company {

namespace {

constexpr QSize kWindowSize{544, 375};

} // namespace

TrainingEditor::TrainingEditor(employees::EmployeeDataModule &module, QWidget *parent)
    : forms::EditFormBase(parent), m_ui(std::make_unique<Ui::TrainingEditor>()), m_module(module)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmTraining"));
    // The notebook receives its one page at run time, titled from that page's window title.
    m_ui->nbkMain->addPage(m_ui->tsGeneral, m_ui->tsGeneral->windowTitle());
    setFixedSize(kWindowSize);
    // Each table is opened only when it is not already active.
    for (data::Dataset *ds : QList<data::Dataset *>{m_module.tTraining, m_module.tLookups}) {
        if (!ds->isActive())
            ds->open();
    }
    // Hours show two decimals, money as money.
    m_module.setDisplayFormats(*m_module.tTraining);
    widgets::FormBinder(m_module).bind(*this);
    setUpForm();
}

TrainingEditor::~TrainingEditor() = default;

QList<data::Dataset *> TrainingEditor::editDatasets() const
{
    return {m_module.tTraining};
}

data::Database *TrainingEditor::database() const
{
    return m_module.Database1;
}

data::Dataset *TrainingEditor::lookupTable() const
{
    return m_module.tLookups;
}

QWidget *TrainingEditor::keyControl(data::Dataset &) const
{
    return m_ui->Training_Name;
}

void TrainingEditor::apply()
{
    // Cleared first, so each return below leaves the form unapplied.
    setApplied(false);
    if (forms::missingRequiredField(m_ui->tsGeneral))
        return;
    // Without an edit in progress nothing is stored and Apply still succeeds.
    if (m_module.tTraining->isEditing() && !storeType())
        return;
    setApplied(true);
    updateStates();
}

bool TrainingEditor::storeType()
{
    data::Table &type = *m_module.tTraining;
    data::Database &db = *m_module.Database1;
    // The records were made under the type's group and name as they were when its edit began.
    const QString oldGroup = type.fieldByName(u"GroupName")->oldValue().toString();
    const QString oldName = type.fieldByName(u"TrainingName")->oldValue().toString();
    const bool stored = storeWithCascade(
        this, db, type,
        [&] {
            // The derived fields are set inside carry so they go out with the row's post and fail
            // with it: EmployerPay follows from TrainingCost and EmployeePay, RenewDescription
            // from RenewPeriod.
            type.fieldByName(u"EmployerPay")
                ->setValue(employerShare(type.fieldByName(u"TrainingCost")->asFloat(),
                                         type.fieldByName(u"EmployeePay")->asFloat()));
            type.fieldByName(u"RenewDescription")
                ->setValue(renewDescription(int(type.fieldByName(u"RenewPeriod")->asInteger())));
            // The old pair comes from oldValue, captured before carry runs; the new pair is read
            // from the fields as they stand now.
            renameTrainingRecords(db, oldGroup, oldName, type.fieldByName(u"GroupName")->asString(),
                                  type.fieldByName(u"TrainingName")->asString());
        },
        m_ui->Training_Name);
    // The open details view is refreshed after a successful store, unless it is itself being
    // edited.
    if (stored && m_module.tTrainingDetails->isActive() && !m_module.tTrainingDetails->isEditing())
        widgets::reportErrors(this, [this] { m_module.tTrainingDetails->refresh(); });
    return stored;
}

} // namespace kodal::company
