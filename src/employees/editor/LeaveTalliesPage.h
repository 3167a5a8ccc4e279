#pragma once

#include "employees/editor/DetailPage.h"

#include <memory>

class QAbstractButton;

namespace Ui {
class LeaveTalliesPage;
}

namespace kodal::employees {

// The editor's Leave Tallies page ("tsLeaveTallies"): the leave taken (General) and the balances that follow
// from it (Balances). Applying a leave row recalculates the balances with it.
class LeaveTalliesPage : public DetailPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LeaveTalliesPage)

public:
    explicit LeaveTalliesPage(EmployeeDataModule &module, QWidget *parent = nullptr);
    ~LeaveTalliesPage() override;

    void showEntryPage(const Section &section) override;
    // The Balances page's Adjust button, which opens the leave settings; null until the page is built.
    QAbstractButton *adjustButton() const;

    // Stores the leave row and the employee's recalculated balances together. A refused row is told as a
    // duplicate (or in the database's words) and the General page is shown with its begin date focused.
    bool applyStep(data::Table &table) override;

protected:
    void buildUi() override;

private:
    void bindTallies();

    std::unique_ptr<Ui::LeaveTalliesPage> m_ui;
};

} // namespace kodal::employees
