/*
 * Shared form routines built on the platform's data widgets and datasets. They cover
 * required-entry checks that walk a container's widget tree by its "tag" property, label marking,
 * tab-order placement, and duplicate-number checks against stored employees. They also cover leave
 * recalculation under a wait cursor and the deletion of a grid's selected rows inside one
 * transaction. Required entries and skip buttons are recognised only by tag numbers read from the
 * dynamic "tag" property.
 */
#include "forms/FormRoutines.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/rules/EmployeeRules.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/DataSource.h"
#include "platform/data/Database.h"
#include "platform/data/Dataset.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/Table.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WaitCursor.h"
#include "platform/widgets/DBComboBox.h"
#include "platform/widgets/DBDateEdit.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBNumericEdit.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/ReportErrors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QPalette>

#include <algorithm>
#include <optional>

namespace kodal::forms {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

namespace {

// Values of the dynamic "tag" property: 19 marks a required entry, 10 a skip button.
constexpr int kRequiredTag = 19;
constexpr int kSkipTag = 10;

// A widget without a "tag" property gives an invalid QVariant, which reads as 0 and so matches
// neither tag.
int tagOf(const QObject *object)
{
    return object->property("tag").toInt();
}

// Returns true only when the value is taken, and then only after an error message quoting the
// value; false means the user saw nothing.
bool checkDuplicate(data::Database &database, const QString &column, const QString &value,
                    const QString &what)
{
    if (!employees::isEmployeeValueTaken(database, column, value))
        return false;
    Messages::show(QStringLiteral("The %1 number \"%2\" is already \r\nassigned to another employee record.")
                       .arg(what, value),
                   MessageType::Error, MessageButton::Ok, nullptr, true);
    return true;
}

// Whether a required entry is empty; nullopt for controls the test passes over (labels, memos, pictures).
std::optional<bool> isEmptyEntry(const QWidget *w)
{
    if (auto *numeric = qobject_cast<const widgets::DBNumericEdit *>(w))
        return numeric->isEmptyValue(); // an empty numeric entry reads as 0
    if (auto *edit = qobject_cast<const widgets::DBEdit *>(w))
        return edit->text().trimmed().isEmpty();
    if (auto *date = qobject_cast<const widgets::DBDateEdit *>(w))
        return date->text().trimmed().isEmpty();
    if (auto *combo = qobject_cast<const widgets::DBComboBox *>(w))
        return combo->currentText().trimmed().isEmpty();
    return std::nullopt;
}

// The first empty required entry inside a container, depth first in child order.
QWidget *firstMissing(QWidget *container, QWidget *top)
{
    // Only widget children count. Recursion goes into any child that is not itself an entry, so
    // entries inside group boxes or pages are found, but an entry's own children are never
    // searched.
    for (QObject *child : container->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w)
            continue;
        const std::optional<bool> empty = isEmptyEntry(w);
        if (empty) {
            // An entry disabled inside the container cannot be filled in, so it is not asked for.
            if (*empty && tagOf(w) == kRequiredTag && w->isEnabledTo(top))
                return w;
            continue;
        }
        if (QWidget *inner = firstMissing(w, top))
            return inner;
    }
    return nullptr;
}

} // namespace

QString userDataDirectory()
{
    return data::AliasRegistry::path(QStringLiteral("Kodal"));
}

bool missingRequiredField(QWidget *container)
{
    // Both arguments are the container, so enabledness is judged relative to it; a null container
    // reports nothing missing.
    QWidget *missing = container ? firstMissing(container, container) : nullptr;
    if (!missing)
        return false;
    // The note names the entry by its objectName, not by its label's caption.
    Messages::note(QStringLiteral("Field value required - \"%1\"").arg(missing->objectName()),
                   missing->window());
    // The note is shown and true returned either way; focus moves only when the entry can take it.
    if (missing->isEnabled() && missing->focusPolicy() != Qt::NoFocus)
        missing->setFocus(Qt::OtherFocusReason);
    return true;
}

void markRequiredLabels(QWidget *container)
{
    if (!container)
        return;
    // Built once; comparing against this exact string lets the else branch recognise a label
    // marked here.
    static const QString mark = QStringLiteral("QLabel:enabled { color: #800000; }");
    for (QLabel *label : container->findChildren<QLabel *>()) {
        const QWidget *entry = label->buddy();
        const bool required =
            entry && (tagOf(entry) == kRequiredTag || entry->property("mandatory").toBool());
        // A label without a buddy is never required, so it loses a mark of either form.
        if (required)
            label->setStyleSheet(mark);
        else if (label->styleSheet().contains(QLatin1String("maroon")) || label->styleSheet() == mark)
            label->setStyleSheet(QString());
    }
}

// The focus chain is circular through the window, so the window's previous widget is the last one
// in the chain; walking back skips widgets with NoFocus and stops at the window itself when none
// takes focus.
void putLastInTabOrder(QWidget *window, const QList<QWidget *> &controls)
{
    // Tab order links only controls that take the focus.
    QWidget *last = window->previousInFocusChain();
    while (last != window && last->focusPolicy() == Qt::NoFocus)
        last = last->previousInFocusChain();
    for (QWidget *control : controls) {
        // Each control is chained after the one before it (last, controls[0], controls[1], and so
        // on); a control that is already last is not linked to itself.
        if (control != last)
            QWidget::setTabOrder(last, control);
        last = control;
    }
}

// For any sender that is not a DBDateEdit, handled stays as the caller set it.
void reportBadDate(QWidget *sender, bool &handled)
{
    auto *edit = qobject_cast<widgets::DBDateEdit *>(sender);
    if (!edit)
        return;
    // The entry still holds what the user typed: its text is not stored while it is no date.
    Messages::show(edit->text() + QStringLiteral(" is not a valid date."), MessageType::Error,
                   MessageButton::Ok, edit, true);
    handled = true;
    edit->setFocus(Qt::OtherFocusReason);
}

bool checkDuplicateSsn(data::Database &database, const QString &ssn)
{
    return checkDuplicate(database, QStringLiteral("SSN"), ssn, QStringLiteral("SSN"));
}

bool checkDuplicateEmployeeId(data::Database &database, const QString &employeeId)
{
    // The stored column is EmployeeID, while the message says "Employee ID".
    return checkDuplicate(database, QStringLiteral("EmployeeID"), employeeId, QStringLiteral("Employee ID"));
}

void recalculateLeaveBalances(employees::EmployeeDataModule &module)
{
    // The wait cursor is a local, so it is held for the whole recalculation and ends on return or
    // throw.
    const ui::WaitCursor wait;
    employees::recalcLeaveTallies(module);
}

bool isAnyDatasetEditing(const data::Database *database)
{
    if (!database)
        return false;
    const QList<data::Dataset *> open = database->openDatasets();
    // Stops at the first dataset that is editing; a database with no open datasets gives false.
    return std::any_of(open.cbegin(), open.cend(), [](const data::Dataset *ds) { return ds->isEditing(); });
}

bool deleteSelectedRows(widgets::DataGrid *grid, employees::EmployeeDataModule *module,
                        const std::function<void()> &afterDelete)
{
    // Any missing link in grid, source, dataset or database, or a closed dataset, returns false
    // before the user is asked anything.
    data::DataSource *source = grid ? grid->dataSource() : nullptr;
    data::Dataset *dataset = source ? source->dataset() : nullptr;
    if (!dataset || !dataset->isActive() || !dataset->database())
        return false;
    const QList<int> rows = grid->selectedRows();
    if (rows.isEmpty())
        return false;
    // Any answer but Ok returns false with nothing deleted.
    if (Messages::show(QStringLiteral("Record deletions are permanent.\r\nDo you wish to continue?"),
                       MessageType::Confirmation, MessageButton::Ok | MessageButton::Cancel,
                       grid) != MessageButton::Ok)
        return false;
    // Leave rows are recognised only by the grid's data source being the module's tsLeaveDetails;
    // without a module the balances are never recalculated.
    const bool leaveRows = module && source == module->tsLeaveDetails;
    // A before-delete handler that refuses says why itself.
    const bool deleted = widgets::reportErrors(grid, [&] {
        data::Transaction transaction(*dataset->database());
        {
            // The disabler ends at the closing brace of this block, before the recalculation and
            // afterDelete run.
            data::ControlsDisabler hold(dataset);
            // From the last selected row up, so that the row indexes still to come stay valid.
            for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
                // Record numbers count from 1 and grid rows from 0: selected row 0 is record 1.
                dataset->setRecNo(*row + 1);
                dataset->deleteRecord();
            }
        }
        if (leaveRows)
            recalculateLeaveBalances(*module);
        if (afterDelete)
            afterDelete();
        // The commit comes last, so the deletions, the balances and afterDelete's changes are
        // stored together or not at all.
        transaction.commit();
    });
    if (deleted)
        return true;
    // Rolled back: every row is still stored, so show them again.
    data::showStoredRows(dataset);
    // The tallies dataset is shown again too, because the recalculation may have changed its rows
    // before the rollback.
    if (leaveRows)
        data::showStoredRows(module->tTallies);
    return false;
}

void setGridColors(QWidget *control)
{
    auto *grid = qobject_cast<widgets::DataGrid *>(control);
    if (!grid)
        return;
    const QPalette palette = QApplication::palette();
    // Highlight colours while the grid has focus, button colours otherwise; both are read from the
    // application palette at each call.
    if (grid->hasFocus())
        grid->setSelectionColors(palette.color(QPalette::Highlight),
                                 palette.color(QPalette::HighlightedText));
    else
        grid->setSelectionColors(palette.color(QPalette::Button), palette.color(QPalette::ButtonText));
}

void openLinkLabel(QLabel *label)
{
    if (!label)
        return;
    QWidget *entry = label->buddy();
    if (!entry) {
        // A label without a buddy opens its own caption, with no question asked.
        ui::Desktop::open(label->text(), label->window());
        return;
    }
    // Only a plain text entry holds a mail address; digit and phone entries never do.
    auto *edit = qobject_cast<widgets::DBEdit *>(entry);
    // Only a DBEdit with no mask or a mixed-case mask counts as plain; any other buddy yields an
    // empty address.
    const bool plain = edit && (edit->mask() == widgets::DBEdit::Mask::None ||
                                edit->mask() == widgets::DBEdit::Mask::MixedCase);
    const QString address = plain ? edit->text().trimmed() : QString();
    // An empty address does nothing, not even the question.
    if (address.isEmpty())
        return;
    if (Messages::show(QStringLiteral("\r\nSend Email message now?"), MessageType::Confirmation,
                       MessageButton::Ok | MessageButton::Cancel, label->window()) == MessageButton::Ok)
        ui::Desktop::open(QStringLiteral("mailto:") + address, label->window());
}

bool isSkipButtonFocused(QAbstractButton *button)
{
    // A null button, another tag, or a button without focus gives false.
    return button && tagOf(button) == kSkipTag && button->hasFocus();
}

} // namespace kodal::forms
