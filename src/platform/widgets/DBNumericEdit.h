#pragma once

#include "platform/widgets/BoundControl.h"

#include <QLineEdit>

class QRegularExpressionValidator;

namespace kodal::widgets {

// A number or currency entry bound to a numeric field. Without the focus it shows the field's display text
// ("0.00", "$60,000.00"); with the focus the plain number with its decimals ("60000.00"), which the user
// edits.
// Every change reaches the field at once; an emptied entry stores NULL. Only digits, one leading minus and
// (when decimals are allowed) one decimal point can be typed, within the digit limits.
class DBNumericEdit : public QLineEdit, public BoundControl
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DBNumericEdit)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(int integerDigits READ integerDigits WRITE setIntegerDigits)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(bool arrowSteps READ arrowSteps WRITE setArrowSteps)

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

    // The entry's value; an empty entry reads as 0.
    double value() const;
    // Whether the value is 0, as the required-field test counts a numeric entry empty.
    bool isEmptyValue() const { return value() == 0.0; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int effectiveDecimals() const;
    void showFieldValue();
    void updateEntryRules();
    void userEdited(const QString &text);
    bool step(int by);

    QRegularExpressionValidator *m_validator;
    int m_integerDigits = 12;
    int m_decimals = -1;
    bool m_arrowSteps = false;
    bool m_typing = false; // a typed change is being stored
};

} // namespace kodal::widgets
