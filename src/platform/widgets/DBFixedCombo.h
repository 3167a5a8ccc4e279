#pragma once

#include "platform/widgets/DBComboBox.h"

namespace kodal::widgets {

// A combo box over a fixed list of texts (a column's value list), bound to a text field. Typing completes to
// the first item that begins with the typed text; leaving the box stores the item the text names, in the
// list's spelling, or else the text as typed. Picking an item stores it at once.
class DBFixedCombo : public DBComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DBFixedCombo)
    Q_PROPERTY(QStringList items READ items WRITE setItems)

public:
    explicit DBFixedCombo(QWidget *parent = nullptr);

    // The list, in the order shown.
    QStringList items() const;
    void setItems(const QStringList &items);
    // Puts a text into the box and the field, putting the dataset into edit. False when refused.
    bool setValue(const QString &text);

protected:
    void commitTyped(const QString &text) override;
    void commitPicked(int row) override;
};

} // namespace kodal::widgets
