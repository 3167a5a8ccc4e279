/*
 * Sets up the Training/Skills tab sheet over tTrainingDetails. The group and name boxes get their
 * lists from the database each time they drop down, and the name list follows the group box's
 * current text. A group the user changes clears a name already set. applyStep runs four checks in
 * order: the required entries, then completeTrainingRow, then any refusal it returns, then the
 * post. Any failed step returns false with the focus on an entry.
 */
#include "employees/editor/TrainingPage.h"

#include "ui_TrainingPage.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/editor/PageRowPost.h"
#include "employees/editor/TrainingChoiceBox.h"
#include "employees/rules/TrainingRules.h"
#include "forms/FormRoutines.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/ReportErrors.h"

namespace kodal::employees {

TrainingPage::TrainingPage(EmployeeDataModule &module, QWidget *parent)
    : DetailPage(module, {module.tTrainingDetails}, parent)
{
    setObjectName(QStringLiteral("tsTraining"));
    setWindowTitle(QStringLiteral("Training/Skills  "));
}

TrainingPage::~TrainingPage() = default;

void TrainingPage::buildUi()
{
    m_ui = std::make_unique<Ui::TrainingPage>();
    m_ui->setupUi(this);
    // Training Name as wide as the usual names ("Data Privacy Awareness").
    setColumns(*m_ui->grdTraining, {{"CompletionDate", "Completion Date", 95},
                                    {"GroupName", "Group Name", 160},
                                    {"TrainingName", "Training Name", 160},
                                    {"NumHours", "Num Hours", 80},
                                    {"Proficiency", "Proficiency", 140},
                                    {"EmployerPay", "Employer Pay", 100},
                                    {"EmployeePay", "EmployeePay", 100}});
    // The entry named here, "Training_CompletionDate", is also the focus that applyStep uses after
    // a failure.
    addSection({module().tTrainingDetails,
                {m_ui->grpTraining},
                {m_ui->grdTraining},
                QStringLiteral("Training_CompletionDate")});
    m_ui->GroupName->setItemSource([this] { return groupItems(); });
    m_ui->TrainingName->setItemSource([this] { return nameItems(); });
    // Only the group box is watched; choosing a name changes nothing else.
    connect(m_ui->GroupName, &TrainingChoiceBox::changedByUser, this, &TrainingPage::groupChanged);
}

QStringList TrainingPage::groupItems()
{
    QStringList groups;
    // groups starts empty, so a lookup that does not finish yields an empty list.
    widgets::reportErrors(this, [&] { groups = trainingGroups(*module().Database1); });
    return groups;
}

QStringList TrainingPage::nameItems()
{
    QStringList names;
    // The group is read when the list drops down, so the names always match the group shown at
    // that moment.
    const QString group = m_ui->GroupName->currentText();
    widgets::reportErrors(this, [&] { names = trainingNames(*module().Database1, group); });
    return names;
}

void TrainingPage::groupChanged()
{
    // A name belongs to its group: another group needs a name chosen from its own list.
    data::Field *name = module().tTrainingDetails->findField(u"TrainingName");
    // The name is cleared only while the row is in edit and already holds a name; otherwise
    // nothing is written.
    if (name && module().tTrainingDetails->isEditing() && !name->isNull())
        name->setValue(QVariant());
}

bool TrainingPage::applyStep(data::Table &table)
{
    build();
    // Stops before any database work when a required entry is empty.
    if (forms::missingRequiredField(this))
        return false;
    const QString failureFocus = QStringLiteral("Training_CompletionDate");
    Refusal refusal;
    widgets::ErrorTelling telling;
    telling.beep = true;
    // A database error makes a beep and moves the focus to the completion date.
    telling.afterwards = [this, failureFocus](const data::DatabaseError &) {
        focusEntry(*this, failureFocus);
    };
    // False here means completeTrainingRow raised a database error, which has already been told.
    if (!widgets::reportErrors(
            this, [&] { refusal = completeTrainingRow(module()); }, telling))
        return false;
    if (refusal) {
        // A type that is gone or renamed: the user chooses it again rather than taking another type's
        // figures.
        ui::Messages::show(refusal->message, ui::MessageType::Error, ui::MessageButton::Ok, this, true);
        focusEntry(*this, refusal->column);
        return false;
    }
    // The post uses the same completion-date focus when it is refused.
    return postPageRow(*this, table, failureFocus);
}

} // namespace kodal::employees
