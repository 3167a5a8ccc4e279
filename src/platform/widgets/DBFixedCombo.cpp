/*
 * Implements the fixed-list combo, whose list is simply the combo's own items. Every value it
 * commits goes through storeText from the base class.
 */
#include "platform/widgets/DBFixedCombo.h"

namespace kodal::widgets {

DBFixedCombo::DBFixedCombo(QWidget *parent) : DBComboBox(parent) {}

QStringList DBFixedCombo::items() const
{
    QStringList list;
    for (int row = 0; row < count(); ++row)
        list.append(itemText(row));
    return list;
}

void DBFixedCombo::setItems(const QStringList &items)
{
    clear();
    addItems(items);
}

bool DBFixedCombo::setValue(const QString &text)
{
    return storeText(text);
}

void DBFixedCombo::commitTyped(const QString &text)
{
    // A match stores the list's spelling of the typed text; no match (a negative row) stores the
    // text as typed.
    const int row = findItem(text);
    storeText(row >= 0 ? itemText(row) : text);
}

void DBFixedCombo::commitPicked(int row)
{
    storeText(itemText(row));
}

} // namespace kodal::widgets
