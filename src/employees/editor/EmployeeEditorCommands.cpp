// The employee record editor's row commands: Add, Apply, Cancel and the Delete key in a grid.
#include "employees/editor/EmployeeEditor.h"

#include "ui_EmployeeEditor.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/editor/DetailPage.h"
#include "employees/editor/pages/EmployeePage.h"
#include "employees/rules/HistoryMirror.h"
#include "employees/rules/DetailRows.h"
#include "forms/FormRoutines.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/system/Clock.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/ReportErrors.h"

#include <QAbstractButton>

#include <functional>

namespace kodal::employees {

QList<data::Dataset *> EmployeeEditor::editDatasets() const
{
    return m_module.datasets();
}

data::Database *EmployeeEditor::database() const
{
    return m_module.Database1;
}

data::Dataset *EmployeeEditor::lookupTable() const
{
    return m_module.tLookups;
}

bool EmployeeEditor::asksOnPageChange(const widgets::PageControl &pages, int to) const
{
    // The wage history's General and Additional Info pages show one row side by side: no question between
    // them. Going to Incentives leaves that row, and coming back leaves the incentive's, so both ask. The
    // page being left is still the current one while the question is put.
    if (pages.objectName() == QLatin1String("nbkWages"))
        return to == 2 || pages.currentIndex() == 2;
    return &pages == m_ui->nbkMain || &pages == m_ui->nbkAssessments || &pages == m_ui->nbkEEOCData ||
           &pages == m_ui->nbkEmployeeData || &pages == m_ui->nbkKnowledgeBase;
}

void EmployeeEditor::addRecord()
{
    DetailPage *page = shownDetailPage();
    if (!page)
        return;
    page->build();
    const DetailPage::Section &section = page->currentSection();
    page->showEntryPage(section);
    data::Table *table = section.table;
    widgets::reportErrors(this, [table] {
        table->append();
        setNewRowDefaults(*table, system::Clock::now());
    });
    updateStates();
    auto *focus = findChild<QWidget *>(section.addFocus);
    if (focus && focus->isEnabled() && focus->isVisible() && focus->focusPolicy() != Qt::NoFocus)
        focus->setFocus();
}

DetailPage *EmployeeEditor::pageOfTable(const data::Dataset &table) const
{
    for (DetailPage *page : m_detailPages) {
        if (page->tables().contains(&table))
            return page;
    }
    return nullptr;
}

EmployeePage *EmployeeEditor::employeeStepPage() const
{
    // The employee page shown, else the one the user was on last: the row was changed there.
    if (EmployeePage *shown = shownEmployeePage())
        return shown;
    // None when no employee page was used (a picture command or the data module changed the row): the
    // row is then posted as it is.
    return m_lastEmployeePage;
}

void EmployeeEditor::showStoredDetails() const
{
    for (DetailPage *page : m_detailPages) {
        for (data::Table *table : page->tables()) {
            if (!table->isEditing())
                data::showStoredRows(table);
        }
    }
    if (!m_module.tTallies->isEditing())
        data::showStoredRows(m_module.tTallies);
    if (!m_module.tBenefitDetails->isEditing())
        data::showStoredRows(m_module.tBenefitDetails);
}

bool EmployeeEditor::applyEdits()
{
    // The dataset in edit or insert decides what is applied, not the page that happens to be shown.
    data::Table *detail = nullptr;
    for (DetailPage *page : std::as_const(m_detailPages)) {
        for (data::Table *table : page->tables()) {
            if (table->isEditing())
                detail = table;
        }
    }
    data::Query *employee = m_module.qEmployee;
    const bool employeeChanged = employee->isEditing() || employee->updatesPending();
    if (!detail && !employeeChanged)
        return true;
    bool stored = false;
    // The page's row, a changed SSN carried into every detail table and the employee's cached changes land
    // together or not at all.
    const bool ran = widgets::reportErrors(this, [&] {
        data::Transaction transaction(*m_module.Database1);
        if (detail && !pageOfTable(*detail)->applyStep(*detail))
            return;
        // A change left in the cache by a failed apply runs its step again: the SSN it carries must still
        // move the detail rows.
        EmployeePage *page = employeeChanged ? employeeStepPage() : nullptr;
        if (page && !page->applyStep())
            return;
        if (!page && employee->isEditing())
            employee->post();
        if (employee->updatesPending())
            employee->applyCachedUpdates();
        transaction.commit();
        // The cache is forgotten only once its rows are stored.
        if (employee->updatesPending())
            employee->commitCachedUpdates();
        stored = true;
    });
    if (!ran || !stored)
        showStoredDetails();
    return ran && stored;
}

void EmployeeEditor::apply()
{
    setApplied(false);
    if (!applyEdits()) {
        updateStates();
        return;
    }
    setApplied(true);
    updateStates();
    // The user goes on where the page was left, not nine Tabs away in the employee box.
    focusShownPage();
}

void EmployeeEditor::cancelEdits()
{
    // Every edit of the database, in its list order, and the employee's changes waiting in the cache.
    for (data::Dataset *ds : m_module.Database1->openDatasets()) {
        if (ds->isEditing())
            ds->cancel();
    }
    widgets::reportErrors(this, [this] {
        if (m_module.qEmployee->updatesPending())
            m_module.qEmployee->cancelUpdates();
    });
    updateStates();
    m_ui->EmployeeList->setFocus();
}

void EmployeeEditor::deleteGridRows(widgets::DataGrid &grid)
{
    data::Query *employee = m_module.qEmployee;
    auto *history = qobject_cast<data::Table *>(grid.dataSource() ? grid.dataSource()->dataset() : nullptr);
    bool copied = false;
    std::function<void()> mirror;
    // A deleted review, wage or organisation row may have been the one the employee carries: the employee
    // takes the newest row left, stored with the deletion.
    if (history && mirroredHistory(history->tableName())) {
        mirror = [this, history, employee, &copied] {
            copied = copyNewestRowToEmployee(m_module, *history);
            if (copied)
                employee->applyCachedUpdates();
        };
    }
    // Leave rows carry the employee's balances: the routine recalculates them with the module.
    const bool deleted = forms::deleteSelectedRows(&grid, &m_module, mirror);
    if (copied && deleted) {
        employee->commitCachedUpdates();
    } else if (copied) {
        // Rolled back: every row is back, so the employee carries the newest of them again.
        widgets::reportErrors(this, [this, history] { copyNewestRowToEmployee(m_module, *history); });
    }
    updateStates(&grid);
    // Deleted or not, the user goes on in the grid: Enter then acts there, not on another control.
    focusShownPage(&grid);
}

} // namespace kodal::employees
