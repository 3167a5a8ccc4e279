/*
 * Keeps the employee's wage history and incentive rows on one page with three inner pages: two for
 * wages and one for incentives. The form exists only after build(). buildUi registers the wage
 * section first and the incentive section second, and every other method indexes sections by that
 * order. After a wage row is posted, the newest wage row is copied onto the employee.
 */
#include "employees/editor/CompensationPage.h"

#include "ui_CompensationPage.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/rules/HistoryMirror.h"

namespace kodal::employees {

// Both tables are handed over at once, so the editor can follow their changes before the page is
// ever built.
CompensationPage::CompensationPage(EmployeeDataModule &module, QWidget *parent)
    : DetailPage(module, {module.tWages, module.tIncentives}, parent)
{
    setObjectName(QStringLiteral("tsCompensation"));
    setWindowTitle(QStringLiteral("Compensation"));
}

CompensationPage::~CompensationPage() = default;

void CompensationPage::buildUi()
{
    // m_ui stays null until here, so every member that reaches the form must call build() first.
    m_ui = std::make_unique<Ui::CompensationPage>();
    m_ui->setupUi(this);
    // The page control takes its pages in code: the form only creates them inside it.
    for (QWidget *page : {m_ui->tsWages_General, m_ui->tsWages_AdditionalInfo, m_ui->tsWages_Incentives})
        m_ui->nbkWages->addPage(page, page->windowTitle());
    setColumns(*m_ui->grdCompensation1, {{"WageChangeDate", "Change Date", 80},
                                         {"AdjReason", "Adjustment Reason", 140},
                                         {"PayRate", "Pay Rate", 100},
                                         {"PayType", "Pay Type", 100},
                                         {"PayPeriod", "Pay Period", 100},
                                         {"Supervisor", "Supervisor", 140},
                                         {"NextPayReview", "Next Change", 80}});
    setColumns(*m_ui->grdCompensation2, {{"WageChangeDate", "Change Date", 80},
                                         {"AdjReason", "Adjustment Reason", 140},
                                         {"PayRate", "Pay Rate", 100},
                                         {"PayType", "Pay Type", 100},
                                         {"PayPeriod", "Pay Period", 100},
                                         {"Supervisor", "Supervisor", 140},
                                         {"NextPayReview", "Next Change", 80}});
    setColumns(*m_ui->grdIncentives, {{"ReceiveDate", "Receive Date", 80},
                                      {"Amount", "Amount", 100},
                                      {"Description", "Description", 160},
                                      {"Supervisor", "Authorized By", 160}});
    addSection({module().tWages,
                {m_ui->grpCompensation1, m_ui->grpCompensation2},
                {m_ui->grdCompensation1, m_ui->grdCompensation2},
                QStringLiteral("Wages_ChangeDate")});
    addSection({module().tIncentives,
                {m_ui->grpIncentives},
                {m_ui->grdIncentives},
                QStringLiteral("edtReceiveDate")});
}

// Needs the page built: before that, m_ui is null and sections() is empty.
const DetailPage::Section &CompensationPage::currentSection() const
{
    // The Incentives page keeps incentives; the other two pages keep the wage history.
    return m_ui->nbkWages->currentPage() == m_ui->tsWages_Incentives ? sections().at(1) : sections().first();
}

bool CompensationPage::applyStep(data::Table &table)
{
    build();
    if (&table == sections().at(1).table)
        return checkAndPost(table, m_ui->tsWages_Incentives, &sections().at(1));
    // Wage entries are checked on the General page, whichever inner page the user applies from.
    if (!checkAndPost(table, m_ui->tsWages_General, &sections().first()))
        return false;
    // The employee carries the newest pay (PayRate, PayType, PayPeriod, LastPayReview, NextPayReview).
    copyNewestRowToEmployee(module(), table);
    return true;
}

void CompensationPage::showEntryPage(const Section &section)
{
    // Only the wage section switches pages, to the first inner page (General); for incentives the
    // shown page is kept.
    if (section.table == sections().first().table)
        m_ui->nbkWages->setCurrentIndex(0);
}

} // namespace kodal::employees
