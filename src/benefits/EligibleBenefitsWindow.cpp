/*
 * Shows which employees are eligible for which benefit plans, in five views picked with radio
 * buttons and ordered by heading clicks, in a dialog with record navigation and an elections
 * window. Each rebuild asks eligibilityStatement for SQL and bindings from the chosen view and
 * m_sort, reopens m_query, resets the grid columns and, when rows came back, refills the eligible
 * list. m_query, m_source and m_sort are shared by every rebuild, and the elections window is
 * given the dialog itself. After elections are made, only the views whose rows can change are
 * rebuilt.
 */
#include "benefits/EligibleBenefitsWindow.h"

#include "benefits/BenefitElectionsWindow.h"
#include "forms/HelpContexts.h"
#include "platform/data/DataSource.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/WaitCursor.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/FormBinder.h"
#include "platform/widgets/ReportErrors.h"

#include "ui_EligibleBenefitsWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace kodal::benefits {

namespace {

// The help topic the Help button opens.
const int kHelpContext = forms::help::Benefits;

} // namespace

// The query and its source take the dialog as Qt parent, so they are deleted with it; the source
// wraps the query.
EligibleBenefitsWindow::EligibleBenefitsWindow(data::Database &database, forms::MainCommands *commands,
                                               QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::EligibleBenefitsWindow>()), m_database(database),
      m_commands(commands), m_query(new data::Query(this)), m_source(new data::DataSource(m_query, this))
{
    m_query->setObjectName(QStringLiteral("qEligible"));
    m_query->setDatabase(&m_database);
    m_source->setObjectName(QStringLiteral("qsEligible"));
    m_source->setAutoEdit(false);
    m_ui->setupUi(this);
    // Binding needs the widgets that setupUi has just created, so it must come after it.
    widgets::FormBinder(*this).bind(*this);
    m_ui->nbkEligibleList->addPage(m_ui->tsEligibleList, m_ui->tsEligibleList->windowTitle());
    m_ui->nbkEligibleList->setCurrentIndex(0);
    m_ui->grdEligibleList->setFixedColumnCount(1);
    connectControls();
    // The first build runs in the constructor, so the dialog opens on the view whose radio button
    // the form checks, or All Eligible if none is checked.
    buildList();
}

EligibleBenefitsWindow::~EligibleBenefitsWindow() = default;

void EligibleBenefitsWindow::connectControls()
{
    // clicked fires only when the user picks a button, not for the one that gets unchecked, so one
    // pick means one rebuild.
    for (QRadioButton *view : {m_ui->rbShowAll, m_ui->rbShowAssigned, m_ui->rbShowUnassigned,
                               m_ui->rbShowWaived, m_ui->rbShowCobra}) {
        connect(view, &QRadioButton::clicked, this, &EligibleBenefitsWindow::buildList);
    }
    connect(m_ui->grdEligibleList, &widgets::DataGrid::headingClicked, this,
            &EligibleBenefitsWindow::headingClicked);
    connect(m_ui->grdEligibleList, &QAbstractItemView::doubleClicked, this,
            &EligibleBenefitsWindow::openElections);
    connect(m_ui->AssignBtn, &QPushButton::clicked, this, &EligibleBenefitsWindow::openElections);
    connect(m_ui->CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->HelpBtn, &QPushButton::clicked, this,
            [this] { ui::Desktop::showHelp(kHelpContext, this); });
    // Turns a Dataset member function into a slot; the inner lambda copies step, so it stays valid
    // after move returns, and any error from the step goes through reportErrors.
    const auto move = [this](void (data::Dataset::*step)()) {
        return [this, step] { widgets::reportErrors(this, [&] { (m_query->*step)(); }); };
    };
    connect(m_ui->btnFirst, &QToolButton::clicked, this, move(&data::Dataset::first));
    connect(m_ui->btnPrior, &QToolButton::clicked, this, move(&data::Dataset::prior));
    connect(m_ui->btnNext, &QToolButton::clicked, this, move(&data::Dataset::next));
    connect(m_ui->btnLast, &QToolButton::clicked, this, move(&data::Dataset::last));
    connect(m_ui->btnRefresh, &QToolButton::clicked, this, move(&data::Dataset::refresh));
}

// The first checked button of the four wins; rbShowAll, or no button checked, gives AllEligible.
EligibilityView EligibleBenefitsWindow::view() const
{
    if (m_ui->rbShowAssigned->isChecked())
        return EligibilityView::Assigned;
    if (m_ui->rbShowUnassigned->isChecked())
        return EligibilityView::Unassigned;
    if (m_ui->rbShowWaived->isChecked())
        return EligibilityView::Waived;
    if (m_ui->rbShowCobra->isChecked())
        return EligibilityView::Cobra;
    return EligibilityView::AllEligible;
}

void EligibleBenefitsWindow::buildList()
{
    const EligibilityStatement statement = eligibilityStatement(view(), m_sort);
    // Declared outside the error block, so a failed open still shows 0 rows and disables
    // Elections.
    int rows = 0;
    {
        const ui::WaitCursor wait;
        widgets::reportErrors(this, [&] {
            // The query is closed before its SQL changes, and its parameters are cleared so that
            // no binding of the previous view is left over.
            m_query->close();
            m_query->clearParams();
            m_query->setSql({statement.sql});
            for (const auto &[name, value] : statement.bindings)
                m_query->setParamValue(name, value);
            m_query->open();
            rows = m_query->recordCount();
            setGridColumns();
            // An empty result skips the refill, e.g. an Unassigned view with 0 rows.
            if (rows > 0)
                refillEligibleList(m_database, view());
        });
    }
    // E.g. 12 rows gives "12 Total Record(s) for this group".
    m_ui->StatusBar->setText(QString::number(rows) + QStringLiteral(" Total Record(s) for this group"));
    // Nothing to elect on an empty list.
    m_ui->AssignBtn->setEnabled(rows > 0);
}

void EligibleBenefitsWindow::setGridColumns()
{
    const QStringList headings{QStringLiteral("Employee Name"), QStringLiteral("Hire Date"),
                               QStringLiteral("Plan Type"),     QStringLiteral("Plan Name"),
                               QStringLiteral("Eligible Date"), QStringLiteral("Employee Type"),
                               QStringLiteral("Status")};
    // Each column as wide as its heading and its usual entries need, so all seven fit the window.
    const QList<int> widths{140, 85, 95, 140, 85, 120, 80};
    // eligibilityColumns must give no more than seven fields, since headings and widths are read
    // at the same index.
    const QStringList fields = eligibilityColumns();
    QList<widgets::GridColumn> columns;
    for (int i = 0; i < fields.size(); ++i)
        columns.append({fields[i], headings[i], widths[i], Qt::AlignLeft, true, {}});
    m_ui->grdEligibleList->setColumns(columns);
    // The grid's sort marker follows m_sort, so the heading shows the order the statement used.
    m_ui->grdEligibleList->setSortMarker(m_sort.field(),
                                         m_sort.isDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void EligibleBenefitsWindow::headingClicked(const QString &fieldName)
{
    // m_sort takes the clicked field by its own rule, and then the list is rebuilt in the new
    // order.
    m_sort.headingClicked(fieldName);
    buildList();
}

void EligibleBenefitsWindow::openElections()
{
    // A double-click on an empty list has no row to elect for.
    if (!m_query->isActive() || m_query->recordCount() == 0)
        return;
    {
        // The block ends the elections window's life before any rebuild closes and reopens the
        // query it reached through *this.
        BenefitElectionsWindow elections(*this, m_database, m_commands, this);
        elections.exec();
    }
    // These views change with the elections just made; All Eligible and Assigned are left as they were.
    const EligibilityView current = view();
    if (current == EligibilityView::Unassigned || current == EligibilityView::Waived ||
        current == EligibilityView::Cobra)
        buildList();
}

} // namespace kodal::benefits
