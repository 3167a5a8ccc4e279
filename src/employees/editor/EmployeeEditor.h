#pragma once

#include "forms/EditFormBase.h"

#include <QPointer>
#include <QString>

#include <memory>

namespace Ui {
class EmployeeEditor;
}

namespace kodal::forms {
class MainCommands;
}
namespace kodal::widgets {
class PageControl;
}

namespace kodal::employees {

class DetailPage;
class EmployeeDataModule;
class EmployeePage;
class LeaveTalliesPage;

// The employee record editor (component name "frmEvents", caption "Events"): one employee's own fields and
// the rows of the employee's detail tables, a page at a time, on the data module's current employee, so
// moving to another employee here moves the main list too. Six main tabs (Assessments, EEOC Data, Employee
// Data, Knowledge Base, Leave Tallies, Property Assignments) hold the employee pages and the detail pages.
//
// The opener creates it, chooses the main tab and the sub-page (openOn), runs it with exec() and destroys it.
// A tab whose command the user cannot reach in the main window is not shown. Add appends a row to the table
// of the page shown; Apply stores whatever is being edited (the row in edit or insert, and the employee's
// cached changes) in one transaction; Cancel drops every edit; the Delete key deletes a grid's selected rows.
class EmployeeEditor : public forms::EditFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmployeeEditor)

public:
    // `commands` (the main window's) decides which tabs show and runs Adjust; null shows every tab.
    EmployeeEditor(EmployeeDataModule &module, forms::MainCommands *commands, QWidget *parent = nullptr);
    ~EmployeeEditor() override;

    // Shows the main tab of that objectName ("tsAssessments") and asks for the sub-page ("tsCompensation")
    // to be selected when the window is first activated; an empty or foreign sub-page is passed over.
    void openOn(const QString &mainTab, const QString &subPage = {});

    widgets::PageControl *mainPages() const;
    // The state routine: what is enabled and visible for the page shown and the edit state.
    void updateStates(QObject *sender = nullptr) override;
    bool isEditing() const override;
    void cancelEdits() override;

protected:
    QList<data::Dataset *> editDatasets() const override;
    data::Database *database() const override;
    data::Dataset *lookupTable() const override;
    void apply() override;
    void addRecord() override;
    void deleteGridRows(widgets::DataGrid &grid) override;
    int helpContext() const override;
    bool asksOnPageChange(const widgets::PageControl &pages, int to) const override;

    void reject() override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Building (EmployeeEditor.cpp).
    void createPages();
    void setUpNavigator();
    void showTabsByCommands();
    void followDatasets();
    void followPages(QWidget &part);
    void watchLabels(QWidget &part);
    void setUpBuiltPage(DetailPage &page);
    void putButtonsLastInTabOrder();
    void selectRequestedSubPage();
    void showHelp();
    void rememberFocus(QWidget *now);
    // Gives the focus back to the shown page: to `preferred` or else the entry the user was last in, when
    // either is on the page and can take it, else to the page's first control.
    void focusShownPage(QWidget *preferred = nullptr);

    // States (EmployeeEditorStates.cpp).
    QWidget *shownSubPage() const;
    DetailPage *shownDetailPage() const;
    EmployeePage *shownEmployeePage() const;
    void applyGroupRule(const DetailPage &page, bool editing) const;
    void updateTrainingRenewal() const;

    // Row commands (EmployeeEditorCommands.cpp).
    bool applyEdits();
    EmployeePage *employeeStepPage() const;
    DetailPage *pageOfTable(const data::Dataset &table) const;
    void showStoredDetails() const;

    EmployeeDataModule &m_module;
    forms::MainCommands *m_commands;
    std::unique_ptr<Ui::EmployeeEditor> m_ui;
    QList<DetailPage *> m_detailPages;
    QList<EmployeePage *> m_employeePages;
    LeaveTalliesPage *m_leavePage = nullptr;
    QPointer<EmployeePage> m_lastEmployeePage; // the employee page shown last: its step applies the row
    QPointer<QWidget> m_rememberedControl;     // the entry that Help gives the focus back to
    QString m_requestedSubPage;
    bool m_subPageRequested = false;
    bool m_shown = false; // the state routine runs once the window has been shown
};

} // namespace kodal::employees
