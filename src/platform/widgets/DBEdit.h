#pragma once

#include "platform/widgets/BoundControl.h"

#include <QLineEdit>

namespace kodal::widgets {

// A one-line text entry bound to a field. It shows the current row's value; the first keystroke puts the
// dataset into edit (a dataset that cannot be edited refuses the key) and every change reaches the field at
// once. The entry limit is the field's size unless set. An entry mask restricts what can be typed. The entry
// is read-only while its field or dataset cannot be modified.
class DBEdit : public QLineEdit, public BoundControl
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DBEdit)
    // A form sets these; the data source comes from the form's dynamic property "dataSource" (FormBinder).
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(Mask mask READ mask WRITE setMask)
    Q_PROPERTY(int entryLimit READ entryLimit WRITE setEntryLimit)

public:
    enum class Mask {
        None,      // any characters
        MixedCase, // the first letter and a letter typed after a blank or a hyphen are raised to upper case
        Phone,     // digits and hyphens only
        Digits,    // digits only
    };
    Q_ENUM(Mask)

    explicit DBEdit(QWidget *parent = nullptr);

    // What may be typed (Mask::None by default); applies to what the user types, not to stored values.
    Mask mask() const { return m_mask; }
    void setMask(Mask mask) { m_mask = mask; }
    // The most characters the entry takes; 0 (the default) means the field's size.
    int entryLimit() const { return m_entryLimit; }
    void setEntryLimit(int limit);

    // Whether a character may be typed under a mask.
    static bool accepts(Mask mask, QChar c);
    // The character a typed character becomes, given the text before the insertion point.
    static QChar maskedChar(Mask mask, QChar c, const QString &before);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showFieldValue();
    void updateReadOnly();
    void userEdited(const QString &text);

    Mask m_mask = Mask::None;
    int m_entryLimit = 0;
};

} // namespace kodal::widgets
