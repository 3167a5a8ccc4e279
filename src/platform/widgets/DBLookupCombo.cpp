#include "platform/widgets/DBLookupCombo.h"

#include "platform/widgets/DatasetListModel.h"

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

void DBLookupCombo::commitPicked(int row)
{
    storeText(itemText(row));
}

} // namespace kodal::widgets
