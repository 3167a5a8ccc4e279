#pragma once

#include <QWidget>

namespace kodal::employees {

class EmployeeDataModule;

// A page of the employee record editor that edits the employee's own row (Personal Info, INS and Status,
// Employee Picture). The page is a tab sheet of the editor: its objectName is the sheet's name
// ("tsPersonalInfo", "tsINS_Status", "tsEmployeePicture"), and its controls are bound to the data module's
// "qsEmployee" by the editor's form binder, with the rest of the window.
class EmployeePage : public QWidget
{
    Q_OBJECT

public:
    explicit EmployeePage(EmployeeDataModule &module, QWidget *parent = nullptr);
    ~EmployeePage() override;

    // The page's Apply step: checks and derives what the page needs and posts the employee row into the
    // query's cache. False when it stopped: the user has been told why, the entry at fault has the focus and
    // the row stays in edit with what the user typed. The editor then applies the cached updates.
    virtual bool applyStep() = 0;

    // Called by the editor's state routine while the page is shown.
    virtual void refreshStates() {}

Q_SIGNALS:
    // The page changed the employee row by a command of its own (not through a bound control), such as the
    // picture buttons: the editor runs its state routine.
    void statesChanged();

protected:
    EmployeeDataModule &module() const { return m_module; }

private:
    EmployeeDataModule &m_module;
};

} // namespace kodal::employees
