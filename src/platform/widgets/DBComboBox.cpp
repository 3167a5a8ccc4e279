#include "platform/widgets/DBComboBox.h"

#include "platform/data/Field.h"
#include "platform/widgets/FieldLink.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QWheelEvent>

namespace kodal::widgets {

namespace {
bool isListMoveKey(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return !FieldLink::isDropDownKey(event);
    default:
        return false;
    }
}
} // namespace

DBComboBox::DBComboBox(QWidget *parent) : QComboBox(parent), BoundControl(this)
{
    setEditable(true);
    // The layout gives the box its width. Sizing it to its contents would measure every item of its list,
    // which for a pick list or the employee list costs more than the rest of the form.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    // The box completes by its own rule, and never adds what was typed to its list.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    useModel(model());
    connect(lineEdit(), &QLineEdit::textEdited, this, &DBComboBox::userEdited);
    connect(this, &QComboBox::activated, this, &DBComboBox::picked);
    connect(link(), &FieldLink::dataChanged, this, [this] { showFieldValue(); });
    connect(link(), &FieldLink::stateChanged, this, &DBComboBox::updateEntryRules);
    updateEntryRules();
}

void DBComboBox::setEntryLimit(int limit)
{
    m_entryLimit = limit;
    updateEntryRules();
}

void DBComboBox::updateEntryRules()
{
    link()->applyEntryLimit(lineEdit(), m_entryLimit);
    lineEdit()->setReadOnly(!acceptsChanges());
}

bool DBComboBox::acceptsChanges() const
{
    return link()->canModify();
}

bool DBComboBox::beginChange()
{
    return link()->edit();
}

bool DBComboBox::isCurrentValue(int row) const
{
    const data::Field *f = link()->field();
    return f && itemText(row) == f->asString();
}

QString DBComboBox::completionFor(const QString &typed)
{
    for (int row = 0; row < count(); ++row) {
        const QString item = itemText(row);
        if (item.startsWith(typed, Qt::CaseInsensitive))
            return item;
    }
    return {};
}

void DBComboBox::showFieldValue()
{
    const data::Field *f = link()->field();
    m_pending = false;
    showText(f ? f->asString() : QString());
}

void DBComboBox::showText(const QString &text)
{
    // Setting the same text again would move the cursor under the user's hands.
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

int DBComboBox::findItem(const QString &text) const
{
    return text.isEmpty() ? -1 : findText(text, Qt::MatchFixedString);
}

bool DBComboBox::storeText(const QString &text)
{
    m_pending = false;
    if (!link()->setText(text)) {
        showFieldValue();
        return false;
    }
    showText(text);
    return true;
}

void DBComboBox::useModel(QAbstractItemModel *model)
{
    if (model != this->model())
        setModel(model);
    // Connected after the box's own handlers, which put the first item into the text when the list changes.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &DBComboBox::saveText);
    connect(model, &QAbstractItemModel::modelReset, this, &DBComboBox::restoreText);
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, &DBComboBox::saveText);
    connect(model, &QAbstractItemModel::rowsInserted, this, &DBComboBox::restoreText);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &DBComboBox::saveText);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &DBComboBox::restoreText);
    // The box writes a changed text of its current item into its own text (a row of a pick list that
    // another box shares being filled in); unless the user is typing here, the box shows its field again.
    connect(model, &QAbstractItemModel::dataChanged, this, [this] {
        if (!m_pending)
            showFieldValue();
    });
}

void DBComboBox::saveText()
{
    const QLineEdit *edit = lineEdit();
    m_savedText = edit->text();
    m_savedCursor = edit->cursorPosition();
    m_savedSelectionStart = edit->selectionStart();
    m_savedSelectionLength = int(edit->selectedText().size());
}

void DBComboBox::restoreText()
{
    QLineEdit *edit = lineEdit();
    if (edit->text() == m_savedText)
        return;
    edit->setText(m_savedText);
    if (m_savedSelectionStart >= 0 && m_savedSelectionStart + m_savedSelectionLength == m_savedCursor)
        edit->setSelection(m_savedSelectionStart, m_savedSelectionLength);
    else if (m_savedSelectionStart >= 0)
        edit->setSelection(m_savedSelectionStart + m_savedSelectionLength, -m_savedSelectionLength);
    else
        edit->setCursorPosition(m_savedCursor);
}

void DBComboBox::showPopup()
{
    if (!acceptsChanges())
        return;
    const int row = findItem(currentText());
    if (row >= 0 && row != currentIndex())
        setCurrentIndex(row);
    QComboBox::showPopup();
}

void DBComboBox::keyPressEvent(QKeyEvent *event)
{
    if (!acceptsChanges() && (isListMoveKey(event) || FieldLink::isEditKey(event))) {
        event->accept();
        return;
    }
    if (FieldLink::isEditKey(event)) {
        if (!beginChange()) {
            QApplication::beep();
            event->accept();
            return;
        }
        // Only typing on completes; deleting must be able to shorten the text.
        const QString typed = event->text();
        m_completeNext = typed.size() == 1 && typed.at(0).isPrint() &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }
    QComboBox::keyPressEvent(event);
    m_completeNext = false;
}

void DBComboBox::wheelEvent(QWheelEvent *event)
{
    // The wheel moves through the list only in a box that takes changes and has the focus.
    if (!acceptsChanges() || !hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void DBComboBox::userEdited(const QString &edited)
{
    const bool complete = m_completeNext;
    m_completeNext = false;
    if (!beginChange()) {
        QApplication::beep();
        showFieldValue();
        return;
    }
    showText(edited); // beginning the change may have shown a new row
    m_pending = true;
    if (complete)
        completeTyped(edited);
}

void DBComboBox::completeTyped(const QString &typed)
{
    QLineEdit *edit = lineEdit();
    if (typed.isEmpty() || edit->cursorPosition() != typed.size())
        return;
    const QString completion = completionFor(typed);
    if (completion.size() <= typed.size() || !completion.startsWith(typed, Qt::CaseInsensitive))
        return;
    edit->setText(completion);
    edit->setSelection(int(completion.size()), int(typed.size() - completion.size()));
}

void DBComboBox::picked(int row)
{
    // Leaving the box makes Qt match its text to a list item and report that as activated: the focus
    // moving is no change of value.
    if (m_leaving)
        return;
    if (isCurrentValue(row)) {
        // Nothing changes, and the row stays as it is.
        showFieldValue();
        return;
    }
    m_pending = false;
    if (!beginChange()) {
        QApplication::beep();
        showFieldValue();
        return;
    }
    commitPicked(row);
}

void DBComboBox::commitPending()
{
    if (!m_pending)
        return;
    m_pending = false;
    commitTyped(currentText());
}

void DBComboBox::focusOutEvent(QFocusEvent *event)
{
    {
        const QScopedValueRollback<bool> leaving(m_leaving, true);
        QComboBox::focusOutEvent(event);
    }
    // Opening the list or switching to another program is not leaving the box.
    if (!m_pending || event->reason() == Qt::PopupFocusReason ||
        event->reason() == Qt::ActiveWindowFocusReason)
        return;
    m_pending = false;
    commitTyped(currentText());
}

} // namespace kodal::widgets
