/*
 * Binds a line edit to a field. Link signals refresh its text, entry limit and read-only state,
 * and each user edit is stored at once. Typed keys first put the dataset into edit, then pass the
 * mask, which may refuse or capitalize them; pasted text is filtered afterward.
 */
#include "platform/widgets/DBEdit.h"

#include "platform/data/Field.h"
#include "platform/widgets/FieldLink.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

namespace kodal::widgets {

DBEdit::DBEdit(QWidget *parent) : QLineEdit(parent), BoundControl(this)
{
    connect(link(), &FieldLink::dataChanged, this, &DBEdit::showFieldValue);
    connect(link(), &FieldLink::stateChanged, this, &DBEdit::updateReadOnly);
    connect(this, &QLineEdit::textEdited, this, &DBEdit::userEdited);
    updateReadOnly();
}

void DBEdit::setEntryLimit(int limit)
{
    m_entryLimit = limit;
    updateReadOnly();
}

void DBEdit::updateReadOnly()
{
    link()->applyEntryLimit(this, m_entryLimit);
    // When the field cannot be modified, keyPressEvent hands every key straight to QLineEdit.
    setReadOnly(!link()->canModify());
}

void DBEdit::showFieldValue()
{
    const data::Field *f = link()->field();
    const QString value = f ? f->asString() : QString();
    // Setting the same text again would move the cursor under the user's hands.
    if (value != text())
        setText(value);
}

// Only Phone and Digits restrict characters. Phone takes 0-9 and '-', so '(' is refused; None and
// MixedCase take anything.
bool DBEdit::accepts(Mask mask, QChar c)
{
    const bool digit = c >= u'0' && c <= u'9';
    switch (mask) {
    case Mask::Phone:
        return digit || c == u'-';
    case Mask::Digits:
        return digit;
    case Mask::None:
    case Mask::MixedCase:
        break;
    }
    return true;
}

QChar DBEdit::maskedChar(Mask mask, QChar c, const QString &before)
{
    if (mask != Mask::MixedCase || !c.isLetter())
        return c;
    // A letter at the start or after a space or hyphen is capitalized: after "mary-", typing 'a'
    // gives 'A'.
    if (before.isEmpty() || before.back() == u' ' || before.back() == u'-')
        return c.toUpper();
    return c;
}

void DBEdit::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly() || !FieldLink::isEditKey(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A refusal to enter edit beeps and drops the key.
    if (!link()->edit()) {
        QApplication::beep();
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool character = typed.size() == 1 && typed.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!character) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (!accepts(m_mask, typed.at(0))) {
        QApplication::beep();
        event->accept();
        return;
    }
    // A selection is replaced by typing, so the text before it decides the case.
    const QString before = text().left(hasSelectedText() ? selectionStart() : cursorPosition());
    const QChar masked = maskedChar(m_mask, typed.at(0), before);
    if (masked == typed.at(0)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent raised(event->type(), event->key(), event->modifiers(), QString(masked), event->isAutoRepeat(),
                     quint16(event->count()));
    QLineEdit::keyPressEvent(&raised);
    // The original event reports whether the line edit took the rewritten key.
    event->setAccepted(raised.isAccepted());
}

void DBEdit::userEdited(const QString &edited)
{
    // Pasted or dropped text passes no key check: drop what the mask does not take.
    QString value = edited;
    if (m_mask == Mask::Phone || m_mask == Mask::Digits) {
        value.removeIf([this](QChar c) { return !accepts(m_mask, c); });
        if (value != edited) {
            // The cursor moves back by the count dropped. Pasting "555-12a" into Digits with the
            // cursor at 7 leaves "55512" with the cursor at 5.
            const int cursor = cursorPosition() - int(edited.size() - value.size());
            setText(value);
            setCursorPosition(std::max(0, cursor));
        }
    }
    // A change that came without a key (the context menu): edit now, or take the change back.
    if (!link()->editForText(this, value)) {
        QApplication::beep();
        showFieldValue();
        return;
    }
    // A refused store shows the field's value again, which discards the edit.
    if (!link()->setText(value))
        showFieldValue();
}

} // namespace kodal::widgets
