// The employee record editor's state routine: what is enabled and visible for the page shown and the edit
// state. It runs after every change, so it reads only states and whether tables have rows.
#include "employees/editor/EmployeeEditor.h"

#include "ui_EmployeeEditor.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/editor/DetailPage.h"
#include "employees/editor/LeaveTalliesPage.h"
#include "employees/editor/pages/EmployeePage.h"
#include "forms/FormRoutines.h"
#include "forms/MainCommands.h"
#include "platform/data/Table.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/PageControl.h"

#include <QAbstractButton>
#include <QLabel>

namespace kodal::employees {

// Returns nbkMain's current page, or, when that tab contains one of the four nested page controls,
// that control's current page. The first nested control found under the tab wins. Null when
// nbkMain shows no page.
QWidget *EmployeeEditor::shownSubPage() const
{
    QWidget *tab = m_ui->nbkMain->currentPage();
    for (widgets::PageControl *pages :
         {m_ui->nbkAssessments, m_ui->nbkEEOCData, m_ui->nbkEmployeeData, m_ui->nbkKnowledgeBase}) {
        if (tab && tab->isAncestorOf(pages))
            return pages->currentPage();
    }
    return tab;
}

// Focuses a control inside the shown sub-page. It tries `preferred` first, then the remembered
// control, then the first control after the page in the focus chain. Each must be enabled and
// visible and take Tab focus. Nothing is focused when none qualifies.
void EmployeeEditor::focusShownPage(QWidget *preferred)
{
    QWidget *page = shownSubPage();
    if (!page)
        return;
    const auto takes = [page](const QWidget *w) {
        return w && page->isAncestorOf(w) && w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus);
    };
    for (QWidget *w : {preferred, static_cast<QWidget *>(m_rememberedControl)}) {
        if (takes(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // The focus chain is circular, so the walk stops when it comes back to the page itself and
    // follows the chain only once.
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (takes(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Null when the shown sub-page is not a detail page, for example an employee page.
DetailPage *EmployeeEditor::shownDetailPage() const
{
    return qobject_cast<DetailPage *>(shownSubPage());
}

EmployeePage *EmployeeEditor::shownEmployeePage() const
{
    return qobject_cast<EmployeePage *>(shownSubPage());
}

bool EmployeeEditor::isEditing() const
{
    // Employee changes posted into the query's cache are edits too until they are applied.
    return EditFormBase::isEditing() || m_module.qEmployee->updatesPending();
}

// For each section, the groups are enabled when the page always enables them, when the table has
// rows, or while a row is inserted. Grids are enabled only outside any edit and with rows.
// Example: an empty table after Add is in Insert, so its groups are on and its grids are off.
void EmployeeEditor::applyGroupRule(const DetailPage &page, bool editing) const
{
    for (const DetailPage::Section &s : page.sections()) {
        const bool inserting = s.table->state() == data::Dataset::State::Insert;
        const bool hasRows = s.table->isActive() && !s.table->isEmpty();
        const bool groupOn = page.groupsAlwaysEnabled() || hasRows || inserting;
        for (QWidget *group : s.groups)
            group->setEnabled(groupOn);
        for (widgets::DataGrid *grid : s.grids)
            grid->setEnabled(!editing && hasRows);
    }
}

// Shows the "none" label instead of the date when tTrainingDetails is closed, has no RenewalDate
// field, or that field is null. Does nothing when either widget is not found.
void EmployeeEditor::updateTrainingRenewal() const
{
    auto *none = findChild<QLabel *>(QStringLiteral("lblRenewDate"));
    auto *date = findChild<QWidget *>(QStringLiteral("dbtRenewDate"));
    if (!none || !date)
        return;
    const data::Field *renewal = m_module.tTrainingDetails->isActive()
                                     ? m_module.tTrainingDetails->findField(u"RenewalDate")
                                     : nullptr;
    const bool empty = !renewal || renewal->isNull();
    none->setVisible(empty);
    date->setVisible(!empty);
}

// Edit state drives the list, navigator and buttons. The shown detail page is built before its
// group rule runs, so the rule has its sections to work on.
void EmployeeEditor::updateStates(QObject *sender)
{
    // Nothing while the window is being built.
    if (!m_shown)
        return;
    const bool editing = isEditing();
    m_ui->EmployeeList->setEnabled(!editing);
    m_ui->Navigator->setEnabled(!editing);
    m_ui->CloseBtn->setEnabled(!editing);
    m_ui->ApplyBtn->setEnabled(editing);
    m_ui->CancelBtn->setEnabled(editing);
    // Add is made visible here for every tab; only the EEOC and Employee Data tabs may hide it
    // below.
    m_ui->btnAdd->setVisible(true);
    m_ui->btnAdd->setEnabled(!editing);
    updateTrainingRenewal();
    if (QAbstractButton *adjust = m_leavePage->adjustButton())
        adjust->setEnabled(!editing && m_commands &&
                           m_commands->isCommandAvailable(QStringLiteral("smnuLeaveSettings")));

    QWidget *tab = m_ui->nbkMain->currentPage();
    QWidget *sub = shownSubPage();
    if (DetailPage *page = shownDetailPage()) {
        // A page is built when it is first shown.
        page->build();
        applyGroupRule(*page, editing);
    }
    // On these two tabs Add appears only when the nested page shown is a detail page.
    if (tab == m_ui->tsEEOCData)
        m_ui->btnAdd->setVisible(qobject_cast<DetailPage *>(sub) != nullptr);
    else if (tab == m_ui->tsEmployeeData)
        m_ui->btnAdd->setVisible(qobject_cast<DetailPage *>(sub) != nullptr);
    if (EmployeePage *own = shownEmployeePage())
        own->refreshStates();
    // Grid colours are refreshed only when a grid caused the update.
    if (sender && qobject_cast<widgets::DataGrid *>(sender))
        forms::setGridColors(qobject_cast<QWidget *>(sender));
}

} // namespace kodal::employees
