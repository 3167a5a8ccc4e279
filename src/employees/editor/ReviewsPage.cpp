/*
 * Sets up the Reviews tab sheet over tReviews, in the same shape as the Reporting page: two tabs,
 * two grids with the same five columns, and one section keyed by "ReviewDate". applyStep checks
 * and posts through that section using the General tab. Only when the post succeeds does it copy
 * the newest review row onto the employee.
 */
#include "employees/editor/ReviewsPage.h"

#include "ui_ReviewsPage.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/rules/HistoryMirror.h"

namespace kodal::employees {

ReviewsPage::ReviewsPage(EmployeeDataModule &module, QWidget *parent)
    : DetailPage(module, {module.tReviews}, parent)
{
    setObjectName(QStringLiteral("tsReviews"));
    setWindowTitle(QStringLiteral("Reviews"));
}

ReviewsPage::~ReviewsPage() = default;

void ReviewsPage::buildUi()
{
    // m_ui is null until buildUi runs; showEntryPage relies on it.
    m_ui = std::make_unique<Ui::ReviewsPage>();
    m_ui->setupUi(this);
    // The page control takes its pages in code: the form only creates them inside it.
    for (QWidget *page : {m_ui->tsReviews_General, m_ui->tsReviews_AdditionalInfo})
        m_ui->nbkReviews->addPage(page, page->windowTitle());
    setColumns(*m_ui->grdReviews1, {{"ReviewDate", "Review Date", 80},
                                    {"ReviewType", "Review Type", 180},
                                    {"Supervisor", "Supervisor", 160},
                                    {"NextReview", "Next Review", 80},
                                    {"EmpCopy", "Emp Copy", 80}});
    setColumns(*m_ui->grdReviews2, {{"ReviewDate", "Review Date", 80},
                                    {"ReviewType", "Review Type", 180},
                                    {"Supervisor", "Supervisor", 160},
                                    {"NextReview", "Next Review", 80},
                                    {"EmpCopy", "Emp Copy", 80}});
    // This single section is the one that applyStep takes with sections().first().
    addSection({module().tReviews,
                {m_ui->grpReviews1, m_ui->grpReviews2},
                {m_ui->grdReviews1, m_ui->grdReviews2},
                QStringLiteral("ReviewDate")});
}

bool ReviewsPage::applyStep(data::Table &table)
{
    build();
    // A refused check or post returns before the employee is touched, so LastReview and NextReview
    // keep their old values.
    if (!checkAndPost(table, m_ui->tsReviews_General, &sections().first()))
        return false;
    // The employee carries the newest review (LastReview, NextReview).
    copyNewestRowToEmployee(module(), table);
    return true;
}

void ReviewsPage::showEntryPage(const Section &)
{
    // Tab 0 is General, where the review entries are. The section is ignored because there is only
    // one.
    m_ui->nbkReviews->setCurrentIndex(0);
}

} // namespace kodal::employees
