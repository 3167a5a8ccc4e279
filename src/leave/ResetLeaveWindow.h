#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QListWidget;

namespace Ui {
class ResetLeaveWindow;
}
namespace kodal::employees {
class EmployeeDataModule;
}

namespace kodal::leave {

// Reset Leave History (component frmResetLeave): the leave types moved from "Available Types" to "Types to
// Reset" are reset for every employee at the end of a leave year (resetLeaveHistory). Reset is offered
// while a type is chosen and stays off after a run until the lists change.
class ResetLeaveWindow : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResetLeaveWindow)

public:
    // Runs the reset of the types given (the main window runs it under its progress window); it throws
    // DatabaseError when the reset fails. Unset, the reset runs here without a progress window.
    using ResetAll = std::function<void(const QStringList &types)>;

    explicit ResetLeaveWindow(employees::EmployeeDataModule &module, ResetAll resetAll = {},
                              QWidget *parent = nullptr);
    ~ResetLeaveWindow() override;

    // The chosen types, in the order of "Types to Reset".
    QStringList chosenTypes() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Moves the selected items of one list to the other, last first.
    void moveSelected(QListWidget &from, QListWidget &to);
    void moveAll(QListWidget &from, QListWidget &to, QWidget &focus);
    void updateButtons();
    void reset();

    std::unique_ptr<Ui::ResetLeaveWindow> m_ui;
    employees::EmployeeDataModule &m_module;
    ResetAll m_resetAll;
};

} // namespace kodal::leave
