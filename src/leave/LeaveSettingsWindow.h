#pragma once

#include "forms/EditFormBase.h"
#include "forms/HelpContexts.h"

#include <QVariant>

#include <functional>
#include <memory>

namespace Ui {
class LeaveSettingsWindow;
}
namespace kodal::employees {
class EmployeeDataModule;
}

namespace kodal::leave {

// Leave Settings (component frmAdjustLeave): the General page sets or adjusts the current employee's leave
// balances, the Advanced page edits the company's leave rules and, on Apply, rebuilds every employee's
// balances from them and has them recalculated. Built on the edit-form pattern over the data module's
// balance table (following the employee list) and its leave-rules table.
class LeaveSettingsWindow : public forms::EditFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LeaveSettingsWindow)

public:
    // Recalculates every employee's balances after a rebuild, inside the rebuild's transaction (the main
    // window runs it under its progress window); it throws DatabaseError when it fails, and the rebuild and
    // the rules go with it. Unset, the recalculation runs here without a progress window.
    using RecalculateAll = std::function<void()>;

    explicit LeaveSettingsWindow(employees::EmployeeDataModule &module, RecalculateAll recalculateAll = {},
                                 QWidget *parent = nullptr);
    ~LeaveSettingsWindow() override;

    // Apply and Cancel while either page is being edited; the employee list, its navigator and Close
    // otherwise. The balance entries only while there is a current employee: a balance row is never made
    // for nobody.
    void updateStates(QObject *sender = nullptr) override;

protected:
    QList<data::Dataset *> editDatasets() const override;
    data::Database *database() const override;
    // Posts whichever page's table is being edited, the employee's balances first, whatever page shows.
    void apply() override;
    int helpContext() const override { return forms::help::LeaveSettings; }
    // The pages show two tables side by side: changing page asks nothing, Apply posts both.
    bool asksOnPageChange(const widgets::PageControl &, int) const override { return false; }
    void showEvent(QShowEvent *event) override;

private:
    bool applyBalances();
    bool applyRules();
    // Stores the rules being edited, rebuilds the balances from them and recalculates them, in one
    // transaction. Throws DatabaseError with nothing stored.
    void storeRules();
    static QVariantList rowValues(const data::Dataset &rows);
    // Puts `rows` back in edit with `values` (a row of it as rowValues gave it).
    static void editAgain(data::Dataset &rows, const QVariantList &values);
    void setUpNavigator();

    std::unique_ptr<Ui::LeaveSettingsWindow> m_ui;
    employees::EmployeeDataModule &m_module;
    RecalculateAll m_recalculateAll;
};

} // namespace kodal::leave
