#pragma once

#include "platform/widgets/BoundControl.h"

#include <QLineEdit>
#include <QVariant>

class QRegularExpressionValidator;

namespace kodal::widgets {

// A number or currency entry bound to a numeric field. Without the focus it shows the field's display text
// ("0.00", "$60,000.00"); with the focus the plain number with its decimals ("60000.00"), which the user
// edits.
// Every change reaches the field at once; an emptied entry stores NULL. Only digits, one leading minus and
// (when decimals are allowed) one decimal point can be typed, within the digit limits.
// An entry given no data field holds its own value (a wizard's entry whose row is written only at the end),
// edited and shown the same way; its currency property makes it an amount of money.
class DBNumericEdit : public QLineEdit, public BoundControl
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DBNumericEdit)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(int integerDigits READ integerDigits WRITE setIntegerDigits)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(bool arrowSteps READ arrowSteps WRITE setArrowSteps)
    Q_PROPERTY(bool currency READ isCurrency WRITE setCurrency)

public:
    explicit DBNumericEdit(QWidget *parent = nullptr);

    // Digits before the decimal point (default 12).
    int integerDigits() const { return m_integerDigits; }
    void setIntegerDigits(int digits);
    // Digits after it; -1 (the default) means 2 for float and currency fields, 0 for whole numbers.
    int decimals() const { return m_decimals; }
    void setDecimals(int decimals);

    // Whether Up and Down step a whole-number entry by one, between 0 and the largest value of its digits
    // (default off).
    bool arrowSteps() const { return m_arrowSteps; }
    void setArrowSteps(bool on) { m_arrowSteps = on; }

    // Without a data field: whether the value is an amount of money ("$60,000.00", two decimals at most).
    bool isCurrency() const { return m_currency; }
    void setCurrency(bool on);

    // The entry's value; an empty entry reads as 0.
    double value() const;
    // Sets the value of an entry without a data field (null empties it).
    void setOwnValue(const QVariant &value);
    // Whether the value is 0, as the required-field test counts a numeric entry empty.
    bool isEmptyValue() const { return value() == 0.0; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Given a data field, the entry follows the field's rules instead of its own.
    void bindingChanged() override { updateEntryRules(); }

private:
    bool isFree() const { return dataField().isEmpty(); }
    bool store(const QVariant &value);
    int effectiveDecimals() const;
    void showFieldValue();
    void updateEntryRules();
    void userEdited(const QString &text);
    bool step(int by);

    QRegularExpressionValidator *m_validator;
    int m_integerDigits = 12;
    int m_decimals = -1;
    bool m_arrowSteps = false;
    bool m_currency = false;
    QVariant m_ownValue; // the value of an entry without a data field
    bool m_typing = false; // a typed change is being stored
};

} // namespace kodal::widgets
