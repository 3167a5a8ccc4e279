#pragma once

#include "employees/editor/DetailPage.h"

#include <memory>

class QAbstractButton;

namespace Ui {
class LeaveTalliesPage;
}

namespace kodal::employees {

// The editor's Leave Tallies (leave rows and balances) page ("tsLeaveTallies").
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

protected:
    void buildUi() override;

private:
    std::unique_ptr<Ui::LeaveTalliesPage> m_ui;
};

} // namespace kodal::employees
