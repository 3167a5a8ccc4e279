/*
 * Sets up the Reporting tab sheet over tReporting. buildUi creates the form, adds its General and
 * Additional Info tabs to the page control, gives both report grids the same seven columns, and
 * registers one section that ties tReporting to both group boxes and both grids. applyStep and
 * showEntryPage both work on that single section and on the General tab. Because m_ui is created
 * in buildUi, these methods need buildUi to have run first.
 */
#include "employees/editor/ReportingPage.h"

#include "ui_ReportingPage.h"

#include "employees/data/EmployeeDataModule.h"

namespace kodal::employees {

// The table list handed to DetailPage holds only tReporting, the same table the single section
// registers in buildUi.
ReportingPage::ReportingPage(EmployeeDataModule &module, QWidget *parent)
    : DetailPage(module, {module.tReporting}, parent)
{
    setObjectName(QStringLiteral("tsReporting"));
    setWindowTitle(QStringLiteral("Reporting"));
}

ReportingPage::~ReportingPage() = default;

void ReportingPage::buildUi()
{
    // m_ui stays null until this runs; showEntryPage dereferences it with no check of its own.
    m_ui = std::make_unique<Ui::ReportingPage>();
    m_ui->setupUi(this);
    // The page control takes its pages in code: the form only creates them inside it.
    for (QWidget *page : {m_ui->tsReporting_General, m_ui->tsReporting_AdditionalInfo})
        m_ui->nbkReporting->addPage(page, page->windowTitle());
    // Both grids get identical columns: the two dates at width 80 and the five text columns at
    // 140.
    setColumns(*m_ui->grdReporting1, {{"ReportDate", "Report Date", 80},
                                      {"ReferenceDate", "Ref Date", 80},
                                      {"ReportType", "Report Type", 140},
                                      {"Reference", "Reference", 140},
                                      {"ReportDescription", "Description", 140},
                                      {"ActionTaken", "Action Taken", 140},
                                      {"Supervisor", "Supervisor", 140}});
    setColumns(*m_ui->grdReporting2, {{"ReportDate", "Report Date", 80},
                                      {"ReferenceDate", "Ref Date", 80},
                                      {"ReportType", "Report Type", 140},
                                      {"Reference", "Reference", 140},
                                      {"ReportDescription", "Description", 140},
                                      {"ActionTaken", "Action Taken", 140},
                                      {"Supervisor", "Supervisor", 140}});
    // The one section spans both group boxes and both grids and is given "ReportDate" as its name.
    // applyStep reaches it through sections().first().
    addSection({module().tReporting,
                {m_ui->grpReporting1, m_ui->grpReporting2},
                {m_ui->grdReporting1, m_ui->grdReporting2},
                QStringLiteral("ReportDate")});
}

bool ReportingPage::applyStep(data::Table &table)
{
    // build() runs before the check, so the step does not rely on buildUi having run earlier.
    build();
    // The entries of the report are on General, also when the user applies from Additional Info.
    return checkAndPost(table, m_ui->tsReporting_General, &sections().first());
}

void ReportingPage::showEntryPage(const Section &)
{
    // Index 0 is General, the first tab added in buildUi, and it holds the report entries. The
    // section argument is ignored because the page has only one section.
    m_ui->nbkReporting->setCurrentIndex(0);
}

} // namespace kodal::employees
