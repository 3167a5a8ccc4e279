#pragma once

#include "forms/HelpContexts.h"
#include "forms/WizardBase.h"

#include <QStringList>

#include <memory>

namespace Ui {
class NewEmployeeWizard;
}
namespace kodal::applicants {
class ApplicantDataModule;
}
namespace kodal::forms {
class MainCommands;
}

namespace kodal::employees {

class EmployeeDataModule;

// The new-employee wizard (component frmNewEmployee): nine pages that build a new row of the employee
// query, and at Finished the employee with the first Organization and Wages rows, all in one transaction.
// A hire fills the new employee from the current applicant of the applicants' data module and, at
// Finished, copies the applicant's education rows in the same transaction; it offers no "add another".
class NewEmployeeWizard : public forms::WizardBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewEmployeeWizard)

public:
    // `hireFrom`: the applicants' module whose current applicant is being hired, or null. `commands` (may be
    // null) makes the labels renamable.
    NewEmployeeWizard(EmployeeDataModule &module, forms::MainCommands *commands,
                      applicants::ApplicantDataModule *hireFrom, QWidget *parent = nullptr);
    ~NewEmployeeWizard() override;

    // A hire that was saved, education rows included.
    bool isHireCompleted() const { return m_hireCompleted; }
    // The SSN of the employee saved last; empty while none was saved.
    const QString &savedSsn() const { return m_savedSsn; }

protected:
    data::Dataset &dataset() const override;
    QString headingPrefix() const override { return QStringLiteral("New Employee Wizard - "); }
    QWidget *keyEntry() const override;
    data::Dataset *lookupTable() const override;
    int helpContext() const override { return forms::help::NewEmployeeWizard; }
    QLabel *nameLabel() const override;
    QString recordName() const override;

    void createRecord() override;
    bool checkPage(QWidget *page) override;
    void pageEntered(QWidget *page) override;
    SaveResult saveRecord() override;
    void deriveFields() override;
    bool startAnother() const override;
    bool hasUnsavedRecord() const override;
    void discardRecord() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void writeDefaults();
    void copyApplicant();
    void rememberEntries();
    void fillRemembered();
    void writeDetails();
    void copyEducation();
    void hireDateChanged();
    void nameEntryLeft();

    EmployeeDataModule &m_module;
    applicants::ApplicantDataModule *m_hireFrom;
    std::unique_ptr<Ui::NewEmployeeWizard> m_ui;
    QStringList m_remembered;
    QString m_savedSsn;
    bool m_hireCompleted = false;
};

} // namespace kodal::employees
