/*
 * Runs the company set-up dialog: four pages, each a grid over one of the data module's tables,
 * with Add, Properties, Delete and Help acting on the current page. The page index picks the
 * wizard, editor and help topic from kPages, the table from dataset and the grid from grid, so
 * these, the Page enum and the order the pages are added must agree. After every action, and on
 * each focus change of a grid, updateStates sets the buttons again. Delete removes the row and
 * what refers to it in one transaction, then refreshes the datasets the cascade reports.
 */
#include "company/CompanySetupWindow.h"

#include "ui_CompanySetupWindow.h"

#include "company/rules/CompanyCascades.h"
#include "employees/data/EmployeeDataModule.h"
#include "forms/FormRoutines.h"
#include "forms/HelpContexts.h"
#include "platform/data/Field.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/FormBinder.h"
#include "platform/widgets/ReportErrors.h"

#include <QEvent>

namespace kodal::company {

namespace {

using widgets::GridColumn;

const QString kDeleteQuestion = QStringLiteral("Record deletions are permanent.\r\nDo you wish to continue?");

// Vertical centring is always added, e.g. column("RequiredHours", "Req Hours", 80, right) gives
// AlignRight | AlignVCenter.
GridColumn column(const char *field, const char *heading, int width, Qt::Alignment align = Qt::AlignLeft)
{
    GridColumn c;
    c.fieldName = QLatin1String(field);
    c.heading = QLatin1String(heading);
    c.width = width;
    c.alignment = align | Qt::AlignVCenter;
    return c;
}

// What each page opens, by page index.
struct PageCommands
{
    void (*add)(const CompanyWindowContext &);
    void (*properties)(const CompanyWindowContext &);
    int helpContext;
};
// Indexed directly by page(), so the rows follow the Page enum: plans, locations, property,
// training.
constexpr PageCommands kPages[] = {
    {showNewBenefitPlanWizard, showBenefitPlanEditor, forms::help::BenefitPlans},
    {showNewLocationWizard, showLocationEditor, forms::help::Locations},
    {showNewPropertyWizard, showPropertyEditor, forms::help::CompanyProperty},
    {showNewTrainingWizard, showTrainingEditor, forms::help::TrainingTypes},
};

QString text(const data::Dataset &row, const char *field)
{
    return row.fieldByName(QString::fromLatin1(field))->asString();
}

} // namespace

CompanySetupWindow::CompanySetupWindow(employees::EmployeeDataModule &module, forms::MainCommands *commands,
                                       QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CompanySetupWindow>()), m_module(module),
      m_commands(commands)
{
    m_ui->setupUi(this);
    // A fixed-size dialog with title, system menu and close button only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Pages are added in Page order; ElTabSheet4 comes second, so it is the Locations page.
    for (QWidget *page : {m_ui->ElTabSheet1, m_ui->ElTabSheet4, m_ui->ElTabSheet2, m_ui->ElTabSheet3})
        m_ui->nbkCompanySetup->addPage(page, page->windowTitle());
    setUpGrids();
    widgets::FormBinder(module).bind(*this);

    connect(m_ui->nbkCompanySetup, &widgets::PageControl::currentChanged, this, [this] { updateStates(); });
    connect(m_ui->AddBtn, &QPushButton::clicked, this, &CompanySetupWindow::add);
    connect(m_ui->PropertiesBtn, &QPushButton::clicked, this, &CompanySetupWindow::showProperties);
    connect(m_ui->DeleteBtn, &QPushButton::clicked, this, &CompanySetupWindow::deleteCurrent);
    connect(m_ui->HelpBtn, &QPushButton::clicked, this,
            [this] { ui::Desktop::showHelp(kPages[page()].helpContext, this); });
    connect(m_ui->CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Sets the buttons before the first show, for the opening page's table.
    updateStates();
}

CompanySetupWindow::~CompanySetupWindow() = default;

void CompanySetupWindow::setUpGrids()
{
    const auto right = Qt::AlignRight;
    m_ui->grdBenefits->setColumns({column("PlanType", "Plan Type", 160), column("PlanName", "Plan Name", 160),
                                   column("PlanDescription", "Plan Description", 160),
                                   column("Expiration", "Expiration", 80)});
    m_ui->grdLocations->setColumns(
        {column("LocationID", "Location ID", 100), column("LocationName", "Location Name", 180),
         column("Addr1", "Addr1", 140), column("Addr2", "Addr2", 140),
         column("CityStateZip", "CityStateZip", 140), column("Phone1", "Phone1", 80),
         column("Phone1Ext", "Phone1 Ext", 80), column("Phone2", "Phone2", 80),
         column("Phone2Ext", "Phone2 Ext", 80), column("FaxNo", "Fax No", 80)});
    m_ui->grdProperty->setColumns({column("PropertyID", "ID", 120),
                                   column("PropertyDescription", "Description", 160),
                                   column("Location", "Location", 160)});
    m_ui->grdTraining->setColumns(
        {column("TrainingName", "Training Name", 180), column("GroupName", "Group Name", 140),
         column("RequiredHours", "Req Hours", 80, right), column("RenewDescription", "Renew Period", 140),
         column("TrainingCost", "Training Cost", 80, right), column("EmployerPay", "Employer Pay", 80, right),
         column("EmployeePay", "Employee Pay", 80, right)});
    // Each grid selects whole single rows, reports its focus changes to eventFilter and opens
    // Properties on a double-click.
    for (Page p : {BenefitPlans, Locations, Property, TrainingTypes}) {
        widgets::DataGrid *g = grid(p);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->installEventFilter(this);
        connect(g, &QAbstractItemView::doubleClicked, this, &CompanySetupWindow::showProperties);
    }
}

CompanySetupWindow::Page CompanySetupWindow::page() const
{
    // Clamped to 0 to 3, so an index of -1 (no current page) still picks Benefit Plans, and kPages
    // and grid() are never read out of range.
    return Page(qBound(0, m_ui->nbkCompanySetup->currentIndex(), 3));
}

data::Dataset &CompanySetupWindow::dataset(Page page) const
{
    switch (page) {
    case BenefitPlans:
        return *m_module.tBenefits;
    case Locations:
        return *m_module.tLocations;
    case Property:
        return *m_module.tProperty;
    case TrainingTypes:
        break;
    }
    // TrainingTypes breaks out to here, which also gives the training table for any value outside
    // the enum.
    return *m_module.tTraining;
}

widgets::DataGrid *CompanySetupWindow::grid(Page page) const
{
    widgets::DataGrid *grids[] = {m_ui->grdBenefits, m_ui->grdLocations, m_ui->grdProperty,
                                  m_ui->grdTraining};
    // The array follows the Page order, so the Page value is the index.
    return grids[page];
}

void CompanySetupWindow::updateStates()
{
    data::Dataset &ds = dataset(page());
    const bool hasRows = ds.isActive() && !ds.isEmpty();
    grid(page())->setEnabled(hasRows);
    m_ui->PropertiesBtn->setEnabled(hasRows);
    // The last location stays: employees and property always have one to be at.
    m_ui->DeleteBtn->setEnabled(page() == Locations ? hasRows && ds.recordCount() >= 2 : hasRows);
}

void CompanySetupWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each show restores the size and returns to Benefit Plans.
    resize(544, 375);
    m_ui->nbkCompanySetup->setCurrentIndex(BenefitPlans);
    updateStates();
}

bool CompanySetupWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A grid gaining or losing focus is recoloured, and the buttons are set again, since the
    // tables may have changed meanwhile.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        forms::setGridColors(qobject_cast<QWidget *>(watched));
        updateStates();
    }
    return QDialog::eventFilter(watched, event);
}

void CompanySetupWindow::add()
{
    // The page's add function opens its wizard with this dialog as parent; the states are set
    // again once it returns.
    kPages[page()].add(CompanyWindowContext{m_module, m_commands, this});
    // Also after a cancelled wizard: the rows may have been added and removed again by "add another".
    updateStates();
    // Emitted after every add, whether a row was added or not.
    Q_EMIT referenceDataChanged();
}

void CompanySetupWindow::showProperties()
{
    // A double-click also lands here, so the button's state decides whether there is a row to
    // open.
    if (!m_ui->PropertiesBtn->isEnabled())
        return;
    kPages[page()].properties(CompanyWindowContext{m_module, m_commands, this});
    updateStates();
}

// Removes or changes what refers to the current row, keyed by its page: a plan by PlanID, a
// location by name, a property item by ID and location, a training type by group and name. It
// returns the list that refreshDatasetsOn later uses.
QStringList CompanySetupWindow::cascadeDelete(Page page, data::Dataset &row)
{
    data::Database &db = *m_module.Database1;
    switch (page) {
    case BenefitPlans:
        return cascadePlanDelete(db, row.fieldByName(u"PlanID")->value().toLongLong());
    case Locations:
        return cascadeLocationDelete(db, text(row, "LocationName"));
    case Property:
        return cascadePropertyDelete(db, text(row, "PropertyID"), text(row, "Location"));
    case TrainingTypes:
        break;
    }
    return cascadeTrainingDelete(db, text(row, "GroupName"), text(row, "TrainingName"));
}

void CompanySetupWindow::deleteCurrent()
{
    // Same guard as Properties; it also keeps the last location, since the button stays disabled
    // then.
    if (!m_ui->DeleteBtn->isEnabled())
        return;
    if (ui::Messages::show(kDeleteQuestion, ui::MessageType::Confirmation,
                           ui::MessageButton::Ok | ui::MessageButton::Cancel, this) != ui::MessageButton::Ok)
        return;
    // Page and row are fixed before the question's answer is acted on.
    const Page p = page();
    data::Dataset &row = dataset(p);
    data::Database &db = *m_module.Database1;
    QStringList changed;
    // The row and what refers to it go together or not at all.
    const bool done = widgets::reportErrors(this, [&] {
        data::Transaction transaction(db);
        // The cascade runs before deleteRecord, so it reads the key fields while the row is still
        // current.
        changed = cascadeDelete(p, row);
        row.deleteRecord();
        transaction.commit();
    });
    // Only a committed delete refreshes the datasets the cascade named, qEmployee among those
    // handed over.
    if (done)
        refreshDatasetsOn(db, changed, m_module.qEmployee);
    else
        row.refresh(); // a rolled-back delete: the row is back
    // Counts the rows again, so Delete and Properties follow what is left, e.g. down to one
    // location.
    updateStates();
}

} // namespace kodal::company
