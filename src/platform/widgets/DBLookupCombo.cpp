#include "platform/widgets/DBLookupCombo.h"

#include "platform/widgets/DatasetListModel.h"
#include "platform/widgets/FieldLink.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <utility>

namespace kodal::widgets {

DBLookupCombo::DBLookupCombo(QWidget *parent) : DBComboBox(parent), m_list(new DatasetListModel(this))
{
    m_list->setFieldName(QStringLiteral("ItemName"));
    useModel(m_list);
    // Pick lists are short and completion searches all of it.
    connect(m_list, &QAbstractItemModel::modelReset, m_list, &DatasetListModel::fetchAll);
}

data::DataSource *DBLookupCombo::listSource() const
{
    return m_list->dataSource();
}

void DBLookupCombo::setListSource(data::DataSource *source)
{
    m_list->setDataSource(source);
}

QString DBLookupCombo::listField() const
{
    return m_list->fieldName();
}

void DBLookupCombo::setListField(const QString &fieldName)
{
    m_list->setFieldName(fieldName);
}

void DBLookupCombo::setListOnly(bool on)
{
    m_listOnly = on;
    // The context menu would paste or undo any text into the box.
    lineEdit()->setContextMenuPolicy(on ? Qt::NoContextMenu : Qt::DefaultContextMenu);
}

void DBLookupCombo::keyPressEvent(QKeyEvent *event)
{
    if (m_listOnly && !lineEdit()->isReadOnly()) {
        const QString typed = event->text();
        const bool character = FieldLink::isEditKey(event) && typed.size() == 1 && typed.at(0).isPrint();
        // Once a key found nothing, the keys after it belong to the same failed search, until the user
        // deletes back or leaves: "Nowhere" must not end up as the first value that begins with "h".
        if (m_searchFailed && character) {
            QApplication::beep();
            event->accept();
            return;
        }
        if (refusedInList(event)) {
            m_searchFailed = character;
            QApplication::beep();
            event->accept();
            return;
        }
        if (FieldLink::isEditKey(event))
            m_searchFailed = false;
    }
    DBComboBox::keyPressEvent(event);
}

void DBLookupCombo::focusOutEvent(QFocusEvent *event)
{
    m_searchFailed = false;
    DBComboBox::focusOutEvent(event);
}

bool DBLookupCombo::refusedInList(const QKeyEvent *event) const
{
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Undo) ||
        event->matches(QKeySequence::Redo))
        return true;
    const QString typed = event->text();
    if (!FieldLink::isEditKey(event) || typed.size() != 1 || !typed.at(0).isPrint())
        return false; // deleting only shortens a search; what is left on leaving must name a value
    const QLineEdit *edit = lineEdit();
    const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const QString searched = edit->text().left(at) + typed;
    for (int row = 0; row < count(); ++row) {
        if (itemText(row).startsWith(searched, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

bool DBLookupCombo::setValue(const QString &text)
{
    return storeText(text);
}

void DBLookupCombo::commitTyped(const QString &text)
{
    const int row = findItem(text);
    if (row >= 0 || text.trimmed().isEmpty()) {
        storeText(row >= 0 ? itemText(row) : QString());
        return;
    }
    if (m_listOnly) {
        showFieldValue();
        return;
    }
    if (!storeText(text))
        return;
    // The handler adds to the list and may show boxes: not in the middle of a focus change. A box that no
    // longer shows the text (the edit was cancelled meanwhile) has nothing to add.
    m_waitingValue = text;
    QTimer::singleShot(0, this, &DBLookupCombo::emitWaitingValue);
}

void DBLookupCombo::commitPending()
{
    DBComboBox::commitPending();
    emitWaitingValue();
}

void DBLookupCombo::emitWaitingValue()
{
    if (m_waitingValue.isNull())
        return;
    const QString text = std::exchange(m_waitingValue, QString());
    if (currentText() == text)
        Q_EMIT newValueTyped(text);
}

void DBLookupCombo::showPopup()
{
    if (acceptsChanges())
        Q_EMIT listWanted();
    DBComboBox::showPopup();
}

void DBLookupCombo::commitPicked(int row)
{
    storeText(itemText(row));
}

} // namespace kodal::widgets
