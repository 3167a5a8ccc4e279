// The employee list: its grid's columns and layout, sorting, the go-to-column box and the column chooser.
#include "app/EmployeeListPanel.h"

#include "ui_EmployeeListPanel.h"

#include "app/ApplicationContext.h"
#include "app/ColumnChooserDialog.h"
#include "employees/data/EmployeeDataModule.h"
#include "forms/UserLabels.h"
#include "platform/data/DatabaseError.h"
#include "platform/system/ProgramDirs.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WaitCursor.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/DataGridModel.h"
#include "platform/widgets/FormBinder.h"
#include "platform/widgets/ReportErrors.h"

#include <QApplication>
#include <QCompleter>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>

namespace kodal::app {

using widgets::GridColumn;

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;

// The file the user's column layout is kept in, in the program directory.
const QString kLayoutFileName = QStringLiteral("EmployeeList.set");

// The employee list's designed columns; the first is the fixed Employee Name column. Job Title, EEO Class
// and Ethnic Origin are wider than first drawn, which cut the usual titles ("Customer Service
// Representative"), classes and origins.
QList<GridColumn> designedColumns()
{
    const struct
    {
        const char *field;
        const char *heading;
        int width;
        Qt::Alignment align;
    } design[] = {
        {"LastFirstName", "Employee Name", 160, kLeft},
        {"SSN", "SSN", 70, kRight},
        {"EmployeeID", "Emp ID", 66, kRight},
        {"DOB", "DOB", 70, kCentre},
        {"Gender", "Gender", 60, kLeft},
        {"MaritalStatus", "Marital Status", 100, kLeft},
        {"HireDate", "Hire Date", 70, kCentre},
        {"SeniorityDate", "Seniority Date", 70, kCentre},
        {"EmployeeType", "Employee Type", 140, kLeft},
        {"Location", "Location", 198, kLeft},
        {"Supervisor", "Supervisor", 198, kLeft},
        {"Department", "Dept/Division", 120, kLeft},
        {"JobTitle", "Job Title", 172, kLeft},
        {"EEOClass", "EEO CLass", 130, kLeft},
        {"CurrentStatus", "Current Status", 126, kLeft},
        {"LastReview", "LastReview", 70, kCentre},
        {"NextReview", "NextReview", 70, kCentre},
        {"LastPayReview", "LastPayReview", 70, kCentre},
        {"NextPayReview", "NextPayReview", 70, kCentre},
        {"EthnicOrigin", "Ethnic Origin", 134, kLeft},
        {"Citizenship", "Citizenship", 120, kLeft},
        {"ReverifyI9", "Reverify I-9", 70, kCentre},
        {"VisaExp", "Visa Exp", 70, kCentre},
    };
    // The designed widths suit a small font of about 5 pixels a character; wider fonts widen them alike.
    const double scale = std::max(1.0, QFontMetricsF(QApplication::font()).averageCharWidth() / 5.0);
    QList<GridColumn> columns;
    for (const auto &d : design) {
        GridColumn c;
        c.fieldName = QLatin1String(d.field);
        c.heading = QLatin1String(d.heading);
        c.width = int(d.width * scale);
        c.alignment = d.align;
        columns.append(c);
    }
    columns.first().background = QColor(0xF3, 0xF3, 0xF3);
    return columns;
}

QString layoutFile()
{
    return system::programPath(kLayoutFileName);
}

} // namespace

EmployeeListPanel::EmployeeListPanel(QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::EmployeeListPanel>())
{
    m_ui->setupUi(this);
    // Typing offers the headings that begin with the text but never fills one in: a completed heading
    // would move the list on the first letter. Enter or a pick from the list goes to the column.
    m_ui->GotoCombo->completer()->setCompletionMode(QCompleter::PopupCompletion);
    m_ui->GotoCombo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    connect(m_ui->GotoCombo, &QComboBox::currentTextChanged, this, &EmployeeListPanel::goToTypedColumn);
    connect(m_ui->GotoCombo, &QComboBox::activated, this,
            [this](int index) { goToColumn(m_ui->GotoCombo->itemText(index)); });
    connect(m_ui->grdEmployeeList, &widgets::DataGrid::headingClicked, this,
            &EmployeeListPanel::sortByColumn);
}

EmployeeListPanel::~EmployeeListPanel() = default;

widgets::DataGrid *EmployeeListPanel::grid() const
{
    return m_ui->grdEmployeeList;
}

QComboBox *EmployeeListPanel::goToColumnBox() const
{
    return m_ui->GotoCombo;
}

QWidget *EmployeeListPanel::columnView() const
{
    return m_ui->pnlColumnView;
}

void EmployeeListPanel::open()
{
    employees::EmployeeDataModule *module = m_context->dataModule();
    widgets::DataGrid *grid = m_ui->grdEmployeeList;
    grid->setColumns(designedColumns());
    grid->setFixedColumnCount(grid->fixedColumnCount()); // the fixed column follows the new column set
    widgets::FormBinder(*module).bind(*this);
    // Every column shows its field's display label, which the user labels may change.
    for (const GridColumn &c : designedColumns()) {
        if (data::Field *f = module->qEmployee->findField(c.fieldName))
            f->setDisplayLabel(c.heading);
    }
    if (QFileInfo::exists(layoutFile()))
        grid->loadLayout(layoutFile());
    forms::applyUserLabels(module);
    updateHeadings();
}

void EmployeeListPanel::updateHeadings()
{
    const employees::EmployeeDataModule *module = m_context ? m_context->dataModule() : nullptr;
    if (!module || !module->qEmployee->isActive())
        return;
    const QList<widgets::GridColumn> columns = grid()->columns();
    const QHeaderView *header = grid()->horizontalHeader();
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
    // The first column, the fixed employee name, keeps its heading.
    for (qsizetype i = 1; i < columns.size(); ++i) {
        const data::Field *field = module->qEmployee->findField(columns[i].fieldName);
        if (!field || field->fieldName() != columns[i].fieldName)
            continue;
        const QString heading = field->displayLabel();
        grid()->setHeading(columns[i].fieldName, heading);
        // A label renamed to a longer caption widens its column, so the heading shows whole like the
        // designed ones.
        const int logical = grid()->gridModel()->columnOf(columns[i].fieldName);
        const int needed = header->fontMetrics().horizontalAdvance(heading) + margins;
        if (columns[i].width < needed) {
            // A hidden column keeps the width it is given while shown, for when the user shows it again.
            grid()->setColumnHidden(logical, false);
            grid()->setColumnWidth(logical, needed);
            grid()->setColumnHidden(logical, !columns[i].visible);
        }
    }
}

void EmployeeListPanel::saveLayout()
{
    if (m_context && m_context->dataModule())
        grid()->saveLayout(layoutFile());
}

void EmployeeListPanel::updateSelectionColors()
{
    const QPalette p = QApplication::palette();
    if (grid()->hasFocus())
        grid()->setSelectionColors(p.color(QPalette::Highlight), p.color(QPalette::HighlightedText));
    else
        grid()->setSelectionColors(p.color(QPalette::Button), p.color(QPalette::ButtonText));
}

void EmployeeListPanel::sortByColumn(const QString &fieldName)
{
    data::Query *q = m_context && m_context->dataModule() ? m_context->dataModule()->qEmployee : nullptr;
    if (!q || fieldName.isEmpty())
        return;
    {
        ui::WaitCursor wait;
        data::ControlsDisabler hold(q);
        const QString ascending = QStringLiteral("ORDER BY %1 ASC").arg(fieldName);
        const QString line =
            q->sql().value(3) == ascending ? QStringLiteral("ORDER BY %1 DESC").arg(fieldName) : ascending;
        const bool sorted = widgets::reportErrors(this, [&] {
            q->setSqlLine(3, line);
            q->open();
        });
        if (sorted)
            grid()->setSortMarker(fieldName, line.endsWith(QLatin1String("DESC")) ? Qt::DescendingOrder
                                                                                   : Qt::AscendingOrder);
    }
    emit listChanged();
}

void EmployeeListPanel::fillGoToColumn()
{
    QComboBox *box = m_ui->GotoCombo;
    const QSignalBlocker hold(box);
    box->clear();
    QStringList headings;
    for (const GridColumn &c : grid()->columns()) {
        if (c.visible)
            headings.append(c.heading);
    }
    headings.sort(Qt::CaseInsensitive);
    box->addItems(headings);
    box->setCurrentIndex(-1);
    box->clearEditText();
}

void EmployeeListPanel::goToTypedColumn(const QString &text)
{
    // Only the user's typing moves the list, and only once the text names a column.
    if ((m_context && m_context->isLoading()) || !m_ui->GotoCombo->hasFocus())
        return;
    goToColumn(text);
}

void EmployeeListPanel::goToColumn(const QString &heading)
{
    if (m_context && m_context->isLoading())
        return;
    for (const GridColumn &c : grid()->columns()) {
        if (c.visible && c.heading.compare(heading.trimmed(), Qt::CaseInsensitive) == 0)
            grid()->scrollToColumn(c.fieldName);
    }
}

void EmployeeListPanel::chooseColumns()
{
    QList<ColumnChooserDialog::Column> listed;
    const QList<GridColumn> columns = grid()->columns();
    for (qsizetype i = 1; i < columns.size(); ++i) // the fixed Employee Name column is never listed
        listed.append({columns[i].fieldName, columns[i].heading, columns[i].visible});
    ColumnChooserDialog chooser(listed, this);
    if (chooser.exec() != QDialog::Accepted)
        return;
    const QList<ColumnChooserDialog::Column> chosen = chooser.columns();
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        grid()->setColumnVisible(chosen[i].fieldName, chosen[i].visible);
        grid()->moveColumn(chosen[i].fieldName, int(i) + 1);
    }
    fillGoToColumn();
}

} // namespace kodal::app
