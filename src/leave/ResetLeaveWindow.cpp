/*
 * A dialog that moves leave type names between two lists and runs the year-end reset on the names
 * in the second list. moveSelected and moveAll shift items between List1 and List2, then call
 * updateButtons, which enables each side's list and its buttons only while that side holds items.
 * reset asks for confirmation, reads chosenTypes and runs either the injected ResetAll or
 * resetLeaveHistory, with errors shown through reportErrors. Reset is switched off before each
 * run, and only updateButtons switches it back on.
 */
#include "leave/ResetLeaveWindow.h"
#include "forms/HelpContexts.h"

#include "ui_ResetLeaveWindow.h"

#include "leave/LeaveReset.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WaitCursor.h"
#include "platform/widgets/FormNavigator.h"
#include "platform/widgets/ReportErrors.h"

#include <QShowEvent>

namespace kodal::leave {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

namespace {

constexpr QSize kWindowSize{544, 375};
constexpr int kHelpContext = forms::help::ResetLeave;

} // namespace

ResetLeaveWindow::ResetLeaveWindow(employees::EmployeeDataModule &module, ResetAll resetAll, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ResetLeaveWindow>()), m_module(module),
      m_resetAll(std::move(resetAll))
{
    m_ui->setupUi(this);
    m_ui->PageControl1->addPage(m_ui->TabSheet1, m_ui->TabSheet1->windowTitle());
    setFixedSize(kWindowSize);
    // Not auto-default, so pressing Enter inside the dialog does not fire an arrow button.
    for (QPushButton *b : {m_ui->RightBtn, m_ui->AllRightBtn, m_ui->LeftBtn, m_ui->AllLeftBtn}) {
        QFont bold = b->font();
        bold.setBold(true);
        b->setFont(bold);
        b->setAutoDefault(false);
    }
    QListWidget *available = m_ui->List1;
    QListWidget *chosen = m_ui->List2;
    // [=, this] copies the two list pointers into each lambda.
    connect(m_ui->RightBtn, &QPushButton::clicked, this, [=, this] { moveSelected(*available, *chosen); });
    connect(available, &QListWidget::itemDoubleClicked, this,
            [=, this] { moveSelected(*available, *chosen); });
    connect(m_ui->LeftBtn, &QPushButton::clicked, this, [=, this] { moveSelected(*chosen, *available); });
    connect(chosen, &QListWidget::itemDoubleClicked, this, [=, this] { moveSelected(*chosen, *available); });
    // moveAll enables the buttons before moving focus, because a disabled widget cannot take
    // focus: Reset after "all right", the available list after "all left".
    connect(m_ui->AllRightBtn, &QPushButton::clicked, this,
            [=, this] { moveAll(*available, *chosen, *m_ui->ResetBtn); });
    connect(m_ui->AllLeftBtn, &QPushButton::clicked, this,
            [=, this] { moveAll(*chosen, *available, *available); });
    connect(m_ui->ResetBtn, &QPushButton::clicked, this, &ResetLeaveWindow::reset);
    // Help, like Close, ends the window.
    connect(m_ui->HelpBtn, &QPushButton::clicked, this, [this] {
        ui::Desktop::showHelp(kHelpContext, this);
        reject();
    });
    connect(m_ui->CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The starting state follows whatever items the form put in the two lists.
    updateButtons();
    // The window opens on its list of leave types with the focus shown, not on its one tab, which draws none.
    widgets::FormNavigator::showFocusFromTheStart(this);
    available->setFocus(Qt::ActiveWindowFocusReason);
}

ResetLeaveWindow::~ResetLeaveWindow() = default;

QStringList ResetLeaveWindow::chosenTypes() const
{
    QStringList types;
    for (int i = 0; i < m_ui->List2->count(); ++i)
        types.append(m_ui->List2->item(i)->text());
    return types;
}

void ResetLeaveWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show from code recomputes the buttons, so a window shown again after a run offers Reset
    // again while types are still chosen.
    if (!event->spontaneous())
        updateButtons();
}

void ResetLeaveWindow::moveSelected(QListWidget &from, QListWidget &to)
{
    // Walking from the last row down keeps the rows not yet visited in place as items are taken.
    // Selected rows 0 and 2 of [Vacation, Sick, Personal] arrive as Personal, then Vacation.
    for (int row = from.count() - 1; row >= 0; --row) {
        if (from.item(row)->isSelected())
            to.addItem(from.takeItem(row));
    }
    if (from.count() > 0) {
        // After removals the current row may be -1 or past the end; the clamp turns -1 into 0 and
        // 5 into count-1.
        const int current = std::clamp(from.currentRow(), 0, from.count() - 1);
        from.setCurrentRow(current, QItemSelectionModel::ClearAndSelect);
        from.setFocus();
    }
    updateButtons();
}

void ResetLeaveWindow::moveAll(QListWidget &from, QListWidget &to, QWidget &focus)
{
    // Always taking row 0 keeps the original order in the target list.
    while (from.count() > 0)
        to.addItem(from.takeItem(0));
    updateButtons();
    focus.setFocus();
}

void ResetLeaveWindow::updateButtons()
{
    const bool available = m_ui->List1->count() > 0;
    const bool chosen = m_ui->List2->count() > 0;
    for (QWidget *w : {static_cast<QWidget *>(m_ui->List1), static_cast<QWidget *>(m_ui->RightBtn),
                       static_cast<QWidget *>(m_ui->AllRightBtn)})
        w->setEnabled(available);
    for (QWidget *w : {static_cast<QWidget *>(m_ui->List2), static_cast<QWidget *>(m_ui->LeftBtn),
                       static_cast<QWidget *>(m_ui->AllLeftBtn), static_cast<QWidget *>(m_ui->ResetBtn)})
        w->setEnabled(chosen);
}

void ResetLeaveWindow::reset()
{
    // Anything but OK, including closing the box, leaves the data untouched.
    if (Messages::show(
            QStringLiteral("This will remove the selected Leave Type records\r\nfrom your database.  "
                           "Continue?"),
            MessageType::Confirmation, MessageButton::Ok | MessageButton::Cancel, this) != MessageButton::Ok)
        return;
    const QStringList types = chosenTypes();
    // Off until the lists change: a second run would carry the new balances over again.
    m_ui->ResetBtn->setEnabled(false);
    bool done = false;
    {
        // The cursor is scoped to this block, so it is restored before the error or success
        // message appears.
        const ui::WaitCursor wait;
        done = widgets::reportErrors(this, [&] {
            if (m_resetAll)
                m_resetAll(types);
            else
                resetLeaveHistory(m_module, types);
        });
    }
    // On failure reportErrors has already shown the error, and Reset stays off.
    if (!done)
        return;
    Messages::show(QStringLiteral("\r\nSelected records successfully reset."), MessageType::Information,
                   MessageButton::Ok, this);
    m_ui->CloseBtn->setFocus();
}

} // namespace kodal::leave
