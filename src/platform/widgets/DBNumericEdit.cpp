#include "platform/widgets/DBNumericEdit.h"

#include "platform/data/Field.h"
#include "platform/widgets/FieldLink.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

namespace kodal::widgets {

using data::Field;
using data::FieldType;

DBNumericEdit::DBNumericEdit(QWidget *parent)
    : QLineEdit(parent), BoundControl(this), m_validator(new QRegularExpressionValidator(this))
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(m_validator);
    connect(link(), &FieldLink::dataChanged, this, &DBNumericEdit::showFieldValue);
    connect(link(), &FieldLink::stateChanged, this, &DBNumericEdit::updateEntryRules);
    connect(this, &QLineEdit::textEdited, this, &DBNumericEdit::userEdited);
    updateEntryRules();
}

void DBNumericEdit::setIntegerDigits(int digits)
{
    m_integerDigits = std::max(1, digits);
    updateEntryRules();
}

void DBNumericEdit::setDecimals(int decimals)
{
    m_decimals = decimals;
    updateEntryRules();
}

void DBNumericEdit::setCurrency(bool on)
{
    m_currency = on;
    updateEntryRules();
    showFieldValue();
}

void DBNumericEdit::setOwnValue(const QVariant &value)
{
    m_ownValue = value;
    showFieldValue();
}

bool DBNumericEdit::store(const QVariant &value)
{
    if (!isFree())
        return link()->setValue(value);
    m_ownValue = value;
    return true;
}

int DBNumericEdit::effectiveDecimals() const
{
    const Field *f = link()->field();
    const bool money = f ? f->dataType() == FieldType::Currency : isFree() && m_currency;
    // An amount is stored to the cent: a third decimal would be typed only to be dropped.
    if (money)
        return m_decimals >= 0 ? std::min(m_decimals, 2) : 2;
    if (m_decimals >= 0)
        return m_decimals;
    return f && f->dataType() != FieldType::Float ? 0 : 2;
}

void DBNumericEdit::updateEntryRules()
{
    const int decimals = effectiveDecimals();
    QString pattern = QStringLiteral("-?\\d{0,%1}").arg(m_integerDigits);
    if (decimals > 0)
        pattern += QStringLiteral("(\\.\\d{0,%1})?").arg(decimals);
    m_validator->setRegularExpression(QRegularExpression(pattern));
    setReadOnly(!isFree() && !link()->canModify());
}

double DBNumericEdit::value() const
{
    const Field *f = link()->field();
    // An entry without a field whose text was set from code reads that text.
    if (isFree() && !m_ownValue.isNull())
        return m_ownValue.toDouble();
    return f ? f->asFloat() : QLocale::c().toDouble(text());
}

void DBNumericEdit::showFieldValue()
{
    if (m_typing)
        return;
    const Field *f = link()->field();
    QString shown;
    if (isFree() && !m_ownValue.isNull()) {
        const double number = m_ownValue.toDouble();
        shown = m_currency && !hasFocus() ? Field::currencyText(number)
                                          : QLocale::c().toString(number, 'f', effectiveDecimals());
    } else if (f && !f->isNull()) {
        // While editing, the number itself with all its decimals: the digits stay where the display showed
        // them, so a click after the cents types after the cents, not into the dollars.
        shown = hasFocus() ? QLocale::c().toString(f->asFloat(), 'f', effectiveDecimals()) : f->displayText();
    }
    if (shown != text())
        setText(shown);
}

void DBNumericEdit::keyPressEvent(QKeyEvent *event)
{
    const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    if (m_arrowSteps && arrow && event->modifiers() == Qt::NoModifier) {
        if (isReadOnly() || !step(event->key() == Qt::Key_Up ? 1 : -1))
            QApplication::beep();
        event->accept();
        return;
    }
    if (!isReadOnly() && !isFree() && FieldLink::isEditKey(event) && !link()->edit()) {
        QApplication::beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool DBNumericEdit::step(int by)
{
    double largest = 1.0;
    for (int i = 0; i < m_integerDigits; ++i)
        largest *= 10.0;
    const qint64 next = qint64(std::clamp(std::round(value()) + by, 0.0, largest - 1.0));
    // At either end the value stays; storing it again would only put the row into edit.
    if (double(next) == std::round(value()) && !text().isEmpty())
        return false;
    if (!store(next))
        return false;
    showFieldValue();
    selectAll();
    return true;
}

void DBNumericEdit::focusInEvent(QFocusEvent *event)
{
    // Switch to the plain number before the base class selects the text.
    if (event->reason() != Qt::PopupFocusReason)
        showFieldValue();
    QLineEdit::focusInEvent(event);
}

void DBNumericEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        showFieldValue();
}

void DBNumericEdit::userEdited(const QString &edited)
{
    if (!isFree() && !link()->editForText(this, edited)) {
        showFieldValue();
        return;
    }
    // The field echoes the value back: the entry keeps the text as typed ("12.5", not "12.50").
    const QScopedValueRollback typing(m_typing, true);
    bool ok = false;
    const double number = QLocale::c().toDouble(edited, &ok);
    QVariant stored;
    if (ok) {
        const Field *f = link()->field();
        const bool whole = f && f->dataType() != FieldType::Float && f->dataType() != FieldType::Currency;
        stored = whole ? QVariant(qint64(number)) : QVariant(number);
    }
    // An emptied entry, or one holding only a sign or a point so far, stores NULL.
    if (!store(stored)) {
        m_typing = false;
        showFieldValue();
    }
}

} // namespace kodal::widgets
