// The main window's states: the counts, the list controls, navigation buttons and status bar, and the
// commands' states with the explorer nodes they leave.
#include "app/MainWindow.h"

#include "ui_CurrentEmployeePanel.h"
#include "ui_MainWindow.h"

#include "app/ApplicationContext.h"
#include "app/EmployeeListPanel.h"
#include "app/MenuStates.h"
#include "app/StartupWork.h"
#include "employees/data/EmployeeDataModule.h"
#include "forms/UserLabels.h"
#include "platform/widgets/ReportErrors.h"
#include "platform/data/DatabaseError.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DataGrid.h"

namespace kodal::app {

void MainWindow::userLabelsChanged()
{
    // The user's labels are applied to the data module first, so the list headings read the new
    // labels.
    forms::applyUserLabels(m_context.dataModule());
    m_ui->pnlEmployeeList->updateHeadings();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Focus entering or leaving the employee grid recolours its selection and refreshes the
    // states.
    if (watched == employeeGrid() &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_ui->pnlEmployeeList->updateSelectionColors();
        updateStates();
    }
    // The event is always passed on, so focus handling itself is not consumed here.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::recountEmployees()
{
    // The one recount: the employees the user may see, and those the filter lets through. A count made now
    // stands over the one the start-up work may still be making.
    if (m_startupWork)
        m_startupWork->dropCounts();
    m_countWork.reset();
    // The counts are set to zero before counting, so a closed list or an error that reportErrors
    // catches leaves 0 and 0.
    m_context.setCounts(0, 0);
    const employees::EmployeeDataModule *dm = m_context.dataModule();
    if (!dm || !dm->qEmployee->isActive())
        return;
    widgets::reportErrors(this, [&] {
        const int employees = dm->qEmployee->unfilteredCount();
        // Without a filter, the filtered count is the same as the total.
        m_context.setCounts(employees,
                            dm->qEmployee->isFiltered() ? dm->qEmployee->recordCount() : employees);
    });
}

void MainWindow::updateStates()
{
    const int employeeCount = m_context.employeeCount();
    const bool employees = employeeCount != 0;
    m_employeeUi->EmployeeList->setEnabled(employees);
    m_ui->pnlEmployeeList->goToColumnBox()->setEnabled(employees);
    employeeGrid()->setEnabled(employees);
    data::Query *q = m_context.dataModule() ? m_context.dataModule()->qEmployee : nullptr;
    const bool open = q && q->isActive();
    if (open) {
        // The first and prior buttons are enabled only past the first record; recNo 1 disables
        // both.
        const bool notFirst = q->recNo() > 1;
        bool notLast = employees && !q->isEmpty();
        try {
            // Fetching the row at index recNo shows whether a row follows the current one. For
            // example, at recNo 5 with 5 rows fetched there is no next row, so Next and Last are
            // disabled.
            q->ensureRowAt(q->recNo()); // is there a row after this one?
            notLast = notLast && q->fetchedRowCount() > q->recNo();
        } catch (const data::DatabaseError &) {
            // Not known now (another copy holds the database): Next stays offered, and moving says why.
        }
        // While the list is closed, the navigation and refresh buttons keep whatever state they
        // had.
        m_ui->tbFirstBtn->setEnabled(notFirst);
        m_ui->tbPriorBtn->setEnabled(notFirst);
        m_ui->tbNextBtn->setEnabled(notLast);
        m_ui->tbLastBtn->setEnabled(notLast);
        m_ui->tbRefreshBtn->setEnabled(employees);
    }
    const bool filtered = open && q->isFiltered();
    m_ui->tbClearFilter->setEnabled(filtered);
    if (open) {
        // Any state other than Browse, Edit or Insert leaves the third panel's text unchanged.
        switch (q->state()) {
        case data::Dataset::State::Browse:
            m_panels[2]->setText(QStringLiteral("Browse"));
            break;
        case data::Dataset::State::Edit:
            m_panels[2]->setText(QStringLiteral("Edit"));
            break;
        case data::Dataset::State::Insert:
            m_panels[2]->setText(QStringLiteral("Insert"));
            break;
        default:
            break;
        }
    }
    m_panels[0]->setText(filtered ? QStringLiteral(" Filter is ON") : QStringLiteral(" Filter is OFF"));
    // A negative count means a count is still being made. Otherwise, with a filter on, 10 of 50
    // reads "10 filtered record(s) of 50 total record count."
    if (employeeCount < 0)
        m_panels[1]->setText(QStringLiteral("counting\u2026"));
    else
        m_panels[1]->setText(filtered ? QStringLiteral("%1 filtered record(s) of %2 total record count.")
                                            .arg(m_context.filteredCount())
                                            .arg(employeeCount)
                                      : QStringLiteral("%1 Total Employee records").arg(employeeCount));
}

void MainWindow::moveCurrent(const QAction *button)
{
    data::Query *q = m_context.dataModule() ? m_context.dataModule()->qEmployee : nullptr;
    if (!q || !q->isActive())
        return;
    widgets::reportErrors(this, [&] {
        // An action that is not one of the four buttons moves nothing, but the states below are
        // still refreshed.
        if (button == m_ui->tbFirstBtn)
            q->first();
        else if (button == m_ui->tbPriorBtn)
            q->prior();
        else if (button == m_ui->tbNextBtn)
            q->next();
        else if (button == m_ui->tbLastBtn)
            q->last();
    });
    updateStates();
}

void MainWindow::updateMenuStates()
{
    // Without a data module neither the menu states nor the explorer nodes are touched.
    if (!m_context.dataModule())
        return;
    m_menuStates->update();
    hideExplorerNodes();
}

} // namespace kodal::app
