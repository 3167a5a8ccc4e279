#pragma once

#include "employees/editor/pages/EmployeePage.h"

#include <memory>

namespace Ui {
class InsStatusPage;
}

namespace kodal::employees {

// The editor's INS and Status page ("tsINS_Status"). Its Apply step checks the required entries, refuses an
// SSN or Employee ID that another employee has, posts the row and carries a changed SSN into every table
// that holds the employee's rows.
class InsStatusPage : public EmployeePage
{
    Q_OBJECT

public:
    explicit InsStatusPage(EmployeeDataModule &module, QWidget *parent = nullptr);
    ~InsStatusPage() override;

    bool applyStep() override;

private:
    bool refusesKeys(const QString &oldSsn, const QString &oldEmployeeId);
    // Carries a changed SSN into the detail tables (`carry`) and posts the row, in one transaction.
    bool postCarryingSsn(const QString &oldSsn, const QString &newSsn, bool carry);
    void refreshDetails();

    std::unique_ptr<Ui::InsStatusPage> m_ui;
};

} // namespace kodal::employees
