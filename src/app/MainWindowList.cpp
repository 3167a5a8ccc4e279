// The employee list: its grid, counts, status bar, navigation, sorting and the go-to-column box.
#include "app/MainWindow.h"

#include "app/MainState.h"
#include "employees/data/EmployeeDataModule.h"
#include "app/ColumnChooserDialog.h"
#include "forms/UserLabels.h"
#include "platform/data/DatabaseError.h"
#include "platform/ui/Messages.h"
#include "platform/system/ProgramDirs.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/DataGridModel.h"
#include "platform/widgets/DBRecordSearchCombo.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTreeWidget>
#include <QMenu>
#include <QVBoxLayout>

namespace kodal::app {

using employees::EmployeeDataModule;

using widgets::GridColumn;

namespace {

// Every designed column is aligned vertically centred; only the horizontal side differs.
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;

// The employee list's designed columns; the first is the fixed Employee Name column.
QList<GridColumn> designedColumns()
{
    // Widths are in pixels for the small reference font; the first entry must stay first, because
    // the grid fixes one column and the code below colours and skips index 0.
    const struct
    {
        const char *field;
        const char *heading;
        int width;
        Qt::Alignment align;
    } design[] = {
        {"LastFirstName", "Employee Name", 160, kLeft}, {"SSN", "SSN", 70, kRight},
        {"EmployeeID", "Emp ID", 66, kRight},           {"DOB", "DOB", 70, kCentre},
        {"Gender", "Gender", 60, kLeft},                {"MaritalStatus", "Marital Status", 100, kLeft},
        {"HireDate", "Hire Date", 70, kCentre},         {"SeniorityDate", "Seniority Date", 70, kCentre},
        {"EmployeeType", "Employee Type", 140, kLeft},  {"Location", "Location", 198, kLeft},
        {"Supervisor", "Supervisor", 198, kLeft},       {"Department", "Dept/Division", 120, kLeft},
        {"JobTitle", "Job Title", 120, kLeft},          {"EEOClass", "EEO CLass", 126, kLeft},
        {"CurrentStatus", "Current Status", 126, kLeft}, {"LastReview", "LastReview", 70, kCentre},
        {"NextReview", "NextReview", 70, kCentre},      {"LastPayReview", "LastPayReview", 70, kCentre},
        {"NextPayReview", "NextPayReview", 70, kCentre}, {"EthnicOrigin", "Ethnic Origin", 120, kLeft},
        {"Citizenship", "Citizenship", 120, kLeft},     {"ReverifyI9", "Reverify I-9", 70, kCentre},
        {"VisaExp", "Visa Exp", 70, kCentre},
    };
    // The designed widths suit a small font of about 5 pixels a character; wider fonts widen them alike.
    const double scale = std::max(1.0, QFontMetricsF(QApplication::font()).averageCharWidth() / 5.0);
    // With an average character width of 7 pixels, scale is 1.4 and the 160-pixel name column
    // becomes 224; with a width of 4, max keeps scale at 1.0, so columns never shrink below their
    // design.
    QList<GridColumn> columns;
    for (const auto &d : design) {
        GridColumn c;
        c.fieldName = QLatin1String(d.field);
        c.heading = QLatin1String(d.heading);
        c.width = int(d.width * scale);
        c.alignment = d.align;
        columns.append(c);
    }
    // The fixed name column gets a light grey background to set it apart from the scrolling
    // columns.
    columns.first().background = QColor(0xF3, 0xF3, 0xF3);
    return columns;
}

// The saved layout lives in the program directory, so showGrid and saveGridLayout always read and
// write the same file.
QString layoutFile()
{
    return system::programPath(QStringLiteral("EmployeeList.set"));
}

} // namespace

QWidget *MainWindow::createListArea()
{
    auto *area = new QWidget(this);
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_pnlColumnView = new QWidget(area);
    m_pnlColumnView->setObjectName(QStringLiteral("pnlColumnView"));
    auto *row = new QHBoxLayout(m_pnlColumnView);
    row->setContentsMargins(4, 2, 4, 2);
    auto *label = new QLabel(QStringLiteral("Go to Column"), m_pnlColumnView);
    m_gotoCombo = new QComboBox(m_pnlColumnView);
    m_gotoCombo->setObjectName(QStringLiteral("GotoCombo"));
    // The combo is editable but NoInsert, so text typed and confirmed with Enter is never added as
    // a new heading; the list holds only what FillGotoCombo puts there.
    m_gotoCombo->setEditable(true);
    m_gotoCombo->setInsertPolicy(QComboBox::NoInsert);
    m_gotoCombo->setMinimumWidth(180);
    // Typing offers the headings that begin with the text but never fills one in: a completed heading
    // would move the list on the first letter. Enter or a pick from the list goes to the column.
    m_gotoCombo->completer()->setCompletionMode(QCompleter::PopupCompletion);
    m_gotoCombo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    label->setBuddy(m_gotoCombo);
    row->addWidget(label);
    row->addWidget(m_gotoCombo);
    row->addStretch(1);
    column->addWidget(m_pnlColumnView);
    m_grid = new widgets::DataGrid(area);
    m_grid->setObjectName(QStringLiteral("grdEmployeeList"));
    column->addWidget(m_grid, 1);
    // Two paths lead to goToColumn: text changes pass through GotoComboChange, which acts only on
    // the user's typing, while activated covers Enter and picks from the drop-down, using the
    // chosen item's text.
    connect(m_gotoCombo, &QComboBox::currentTextChanged, this, &MainWindow::GotoComboChange);
    connect(m_gotoCombo, &QComboBox::activated, this,
            [this](int index) { goToColumn(m_gotoCombo->itemText(index)); });
    return area;
}

void MainWindow::setupGrid()
{
    m_grid->setColumns(designedColumns());
    // Only the first column, Employee Name, is fixed, so it stays in view while the other columns
    // scroll sideways.
    m_grid->setFixedColumnCount(1);
    m_grid->setDataSource(dmMaster->qsEmployee);
    m_grid->setRowHeight(16);
    m_grid->setHeadingHeight(19);
    m_grid->setGridLines(false);
    m_grid->setCurrentCellColors(QColor(Qt::yellow), QColor(Qt::black));
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is placed at the click point, which is mapped from viewport coordinates to the
    // screen.
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_popGridMenu->popup(m_grid->viewport()->mapToGlobal(at)); });
    connect(m_grid, &widgets::DataGrid::headingClicked, this, &MainWindow::grdEmployeeListHeadingClick);
    // The filter lets eventFilter see the grid's focus changes, which restyle the selection in
    // SetFormFunctions.
    m_grid->installEventFilter(this);
    // Any change of dataset state or current record refreshes the navigation buttons, the state
    // panel and the counts text.
    connect(dmMaster->qsEmployee, &data::DataSource::stateChanged, this, [this] { SetFormFunctions(); });
    connect(dmMaster->qsEmployee, &data::DataSource::currentChanged, this, [this] { SetFormFunctions(); });
    // The current-employee box moves the list to the employee typed or picked, and names the current one.
    m_employeeList->setDataSource(dmMaster->qsEmployee);
    m_employeeList->setDataField(QStringLiteral("LastFirstName"));
}

void MainWindow::showGrid()
{
    // Order matters: the designed headings become the fields' display labels, a saved layout then
    // replaces the column set if one exists, the user labels override the display labels, and
    // finally the grid headings are copied from those labels.
    setupGrid();
    // Every column shows its field's display label, which the user labels may change.
    for (const GridColumn &c : designedColumns()) {
        if (data::Field *f = dmMaster->qEmployee->findField(c.fieldName))
            f->setDisplayLabel(c.heading);
    }
    if (QFileInfo::exists(layoutFile()))
        m_grid->loadLayout(layoutFile());
    forms::applyUserLabels(dmMaster);
    setGridHeadings();
}

void MainWindow::userLabelsChanged()
{
    forms::applyUserLabels(dmMaster);
    setGridHeadings();
}

void MainWindow::setGridHeadings()
{
    // Headings are only set while the employee query is open; otherwise the fields carry no labels
    // to copy.
    if (!dmMaster || !dmMaster->qEmployee->isActive())
        return;
    const QList<widgets::GridColumn> columns = m_grid->columns();
    // The first column, the fixed employee name, keeps its heading.
    for (qsizetype i = 1; i < columns.size(); ++i) {
        const data::Field *field = dmMaster->qEmployee->findField(columns[i].fieldName);
        // A column is relabelled only when findField returns a field whose name equals the
        // column's name exactly.
        if (field && field->fieldName() == columns[i].fieldName)
            m_grid->setHeading(columns[i].fieldName, field->displayLabel());
    }
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The event still goes on to the base filter, so nothing is swallowed here.
    if (watched == m_grid && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        SetFormFunctions(m_grid);
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::saveGridLayout()
{
    // The layout is saved only while both the grid and the data module exist.
    if (m_grid && dmMaster)
        m_grid->saveLayout(layoutFile());
}

void MainWindow::RecountEmployees()
{
    // The one recount: the employees the user may see, and those the filter lets through.
    EmployeeCount = 0;
    // Both counts are zeroed first, so a closed query or a database error leaves zeros, never the
    // counts from before.
    FilteredCount = 0;
    if (!dmMaster || !dmMaster->qEmployee->isActive())
        return;
    try {
        EmployeeCount = dmMaster->qEmployee->unfilteredCount();
        // When no filter is on, the filtered count equals the total; for example, 120 visible
        // employees with a filter passing 15 give 120 and 15.
        FilteredCount = dmMaster->qEmployee->isFiltered() ? dmMaster->qEmployee->recordCount() : EmployeeCount;
    } catch (const data::DatabaseError &e) {
        ui::Messages::show(e.message(), ui::MessageType::Error, ui::MessageButton::Ok, this);
    }
}

void MainWindow::SetFormFunctions(QObject *sender)
{
    if (sender && sender == m_grid) {
        // The selection shows strongly only while the grid has the focus.
        const QPalette p = QApplication::palette();
        if (m_grid->hasFocus())
            m_grid->setSelectionColors(p.color(QPalette::Highlight), p.color(QPalette::HighlightedText));
        else
            m_grid->setSelectionColors(p.color(QPalette::Button), p.color(QPalette::ButtonText));
    }
    // With no employees counted, the search box, the go-to box and the grid are disabled.
    const bool employees = EmployeeCount != 0;
    m_employeeList->setEnabled(employees);
    m_gotoCombo->setEnabled(employees);
    m_grid->setEnabled(employees);
    data::Query *q = dmMaster ? dmMaster->qEmployee : nullptr;
    const bool open = q && q->isActive();
    if (open) {
        // ensureRowAt loads enough rows that the fetched count shows whether a row follows; at
        // record 3 with exactly 3 rows fetched, Next and Last are disabled.
        const bool notFirst = q->recNo() > 1;
        q->ensureRowAt(q->recNo()); // is there a row after this one?
        const bool notLast = employees && !q->isEmpty() && q->fetchedRowCount() > q->recNo();
        action(QStringLiteral("tbFirstBtn"))->setEnabled(notFirst);
        action(QStringLiteral("tbPriorBtn"))->setEnabled(notFirst);
        action(QStringLiteral("tbNextBtn"))->setEnabled(notLast);
        action(QStringLiteral("tbLastBtn"))->setEnabled(notLast);
        action(QStringLiteral("tbRefreshBtn"))->setEnabled(employees);
    }
    // Filter On is shown only when the query is open and filtered, so a closed query always reads
    // as Filter is OFF.
    const bool filtered = open && q->isFiltered();
    action(QStringLiteral("tbClearFilter"))->setEnabled(filtered);
    if (open) {
        // Only Browse, Edit and Insert change the state panel; in any other state it keeps its
        // previous text.
        switch (q->state()) {
        case data::Dataset::State::Browse: m_panels[2]->setText(QStringLiteral("Browse")); break;
        case data::Dataset::State::Edit: m_panels[2]->setText(QStringLiteral("Edit")); break;
        case data::Dataset::State::Insert: m_panels[2]->setText(QStringLiteral("Insert")); break;
        default: break;
        }
    }
    m_panels[0]->setText(filtered ? QStringLiteral(" Filter is ON") : QStringLiteral(" Filter is OFF"));
    if (EmployeeCount < 0)
        m_panels[1]->clear(); // not counted yet
    else
        m_panels[1]->setText(filtered ? QStringLiteral("%1 filtered record(s) of %2 total record count.").arg(FilteredCount).arg(EmployeeCount)
                                      : QStringLiteral("%1 Total Employee records").arg(EmployeeCount));
}

void MainWindow::SetGridFunctions(QObject *sender)
{
    data::Query *q = dmMaster ? dmMaster->qEmployee : nullptr;
    if (!q || !q->isActive())
        return;
    try {
        // The triggering action is told apart by identity; any other sender moves nothing but
        // still refreshes the buttons.
        if (sender == action(QStringLiteral("tbFirstBtn")))
            q->first();
        else if (sender == action(QStringLiteral("tbPriorBtn")))
            q->prior();
        else if (sender == action(QStringLiteral("tbNextBtn")))
            q->next();
        else if (sender == action(QStringLiteral("tbLastBtn")))
            q->last();
    } catch (const data::DatabaseError &e) {
        ui::Messages::show(e.message(), ui::MessageType::Error, ui::MessageButton::Ok, this);
    }
    SetFormFunctions();
}

void MainWindow::grdEmployeeListHeadingClick(const QString &fieldName)
{
    data::Query *q = dmMaster ? dmMaster->qEmployee : nullptr;
    if (!q || fieldName.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        data::ControlsDisabler hold(q);
        const QString ascending = QStringLiteral("ORDER BY %1 ASC").arg(fieldName);
        // The fourth SQL line holds the order clause; if it already sorts this field ascending,
        // the click makes it descending, and any other case makes it ascending, so repeated clicks
        // on HireDate toggle ASC and DESC.
        const QString line = q->sql().value(3) == ascending ? QStringLiteral("ORDER BY %1 DESC").arg(fieldName) : ascending;
        try {
            q->setSqlLine(3, line);
            q->open();
        } catch (const data::DatabaseError &e) {
            // The wait cursor is lifted while the error box shows and is then set again, so the
            // single restore below still balances the first set.
            QApplication::restoreOverrideCursor();
            ui::Messages::show(e.message(), ui::MessageType::Error, ui::MessageButton::Ok, this);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    QApplication::restoreOverrideCursor();
    SetFormFunctions();
}

void MainWindow::FillGotoCombo()
{
    // Signals are blocked so that clearing and refilling the box does not reach GotoComboChange.
    const QSignalBlocker hold(m_gotoCombo);
    m_gotoCombo->clear();
    QStringList headings;
    for (const GridColumn &c : m_grid->columns()) {
        // Only visible columns are offered, sorted without regard to case, and the box is left
        // empty with no item chosen.
        if (c.visible)
            headings.append(c.heading);
    }
    headings.sort(Qt::CaseInsensitive);
    m_gotoCombo->addItems(headings);
    m_gotoCombo->setCurrentIndex(-1);
    m_gotoCombo->clearEditText();
}

void MainWindow::GotoComboChange(const QString &text)
{
    // Only the user's typing moves the list, and only once the text names a column.
    if (FormLoading || !m_gotoCombo->hasFocus())
        return;
    // Text that names no visible column simply does nothing in goToColumn, so partial typing is
    // harmless.
    goToColumn(text);
}

void MainWindow::goToColumn(const QString &heading)
{
    if (FormLoading)
        return;
    // The heading is trimmed and compared without regard to case; if several visible columns share
    // that heading, each one is scrolled to in turn, so the last one wins.
    for (const GridColumn &c : m_grid->columns()) {
        if (c.visible && c.heading.compare(heading.trimmed(), Qt::CaseInsensitive) == 0)
            m_grid->scrollToColumn(c.fieldName);
    }
}

void MainWindow::mnuColumnsClick()
{
    QList<ColumnChooserDialog::Column> listed;
    const QList<GridColumn> columns = m_grid->columns();
    // Only columns after the fixed name column are offered, together with their current
    // visibility.
    for (qsizetype i = 1; i < columns.size(); ++i) // the fixed Employee Name column is never listed
        listed.append({columns[i].fieldName, columns[i].heading, columns[i].visible});
    ColumnChooserDialog chooser(listed, this);
    if (chooser.exec() != QDialog::Accepted)
        return;
    const QList<ColumnChooserDialog::Column> chosen = chooser.columns();
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        m_grid->setColumnVisible(chosen[i].fieldName, chosen[i].visible);
        // Positions are shifted by one, past the fixed column, so the first chosen column lands at
        // index 1 and the chooser's order becomes the grid's order.
        m_grid->moveColumn(chosen[i].fieldName, int(i) + 1);
    }
    // The go-to list is rebuilt so that it offers exactly the columns now visible.
    FillGotoCombo();
}

} // namespace kodal::app
