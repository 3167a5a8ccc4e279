#include "employees/editor/TrainingPage.h"

#include "ui_TrainingPage.h"

#include "employees/data/EmployeeDataModule.h"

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
    setColumns(*m_ui->grdTraining, {{"CompletionDate", "Completion Date", 95},
                                    {"GroupName", "Group Name", 160},
                                    {"TrainingName", "Training Name", 140},
                                    {"NumHours", "Num Hours", 80},
                                    {"Proficiency", "Proficiency", 140},
                                    {"EmployerPay", "Employer Pay", 100},
                                    {"EmployeePay", "EmployeePay", 100}});
    addSection({module().tTrainingDetails,
                {m_ui->grpTraining},
                {m_ui->grdTraining},
                QStringLiteral("Training_CompletionDate")});
}

} // namespace kodal::employees
