#include "employees/editor/LeaveTalliesPage.h"

#include "ui_LeaveTalliesPage.h"

#include "employees/data/EmployeeDataModule.h"

namespace kodal::employees {

LeaveTalliesPage::LeaveTalliesPage(EmployeeDataModule &module, QWidget *parent)
    : DetailPage(module, {module.tLeaveDetails}, parent)
{
    setObjectName(QStringLiteral("tsLeaveTallies"));
    setWindowTitle(QStringLiteral("Leave Tallies"));
}

LeaveTalliesPage::~LeaveTalliesPage() = default;

void LeaveTalliesPage::buildUi()
{
    m_ui = std::make_unique<Ui::LeaveTalliesPage>();
    m_ui->setupUi(this);
    // The page control takes its pages in code: the form only creates them inside it.
    for (QWidget *page : {m_ui->tsLeave_General, m_ui->tsBalances})
        m_ui->nbkLeaveTallies->addPage(page, page->windowTitle());
    setColumns(*m_ui->grdLeaveDetails, {{"LeaveDate", "Begin Date", 80},
                                        {"ReturnDate", "End Date", 80},
                                        {"LeaveType", "Leave Type", 140},
                                        {"LeaveDescription", "Description", 140},
                                        {"Amount", "Amount", 64},
                                        {"Excused", "Excused", 64}});
    setColumns(*m_ui->grdLeaveBalances, {{"LeaveDate", "Begin Date", 80},
                                         {"ReturnDate", "Return Date", 80},
                                         {"LeaveType", "Leave Type", 140},
                                         {"LeaveDescription", "Description", 140},
                                         {"Amount", "Amount", 64},
                                         {"Excused", "Excused", 64}});
    addSection({module().tLeaveDetails,
                {m_ui->grpLeaveDetails},
                {m_ui->grdLeaveDetails, m_ui->grdLeaveBalances},
                QStringLiteral("Leave_BeginDate")});
}

void LeaveTalliesPage::showEntryPage(const Section &)
{
    m_ui->nbkLeaveTallies->setCurrentIndex(0);
}

QAbstractButton *LeaveTalliesPage::adjustButton() const
{
    return m_ui ? m_ui->LeaveAdjustBtn : nullptr;
}

} // namespace kodal::employees
