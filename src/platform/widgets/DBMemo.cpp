/*
 * Implements the memo pop-up. The line edit stays read-only and shows only the field's first line,
 * while every change goes through a modal MemoEditorDialog. The dialog opens from the trailing
 * action, a double-click, the drop-down key or a printable key. The link's dataChanged signal
 * refreshes the summary.
 */
#include "platform/widgets/DBMemo.h"

#include "platform/data/Field.h"
#include "platform/widgets/FieldLink.h"
#include "platform/widgets/MemoEditorDialog.h"
#include "platform/widgets/StyleIcons.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QStyle>

namespace kodal::widgets {

DBMemo::DBMemo(QWidget *parent) : QLineEdit(parent), BoundControl(this)
{
    // The entry is read-only even when the field is editable; keyPressEvent catches printable keys
    // and hands them to the editor instead.
    setReadOnly(true);
    QAction *open =
        addAction(standardIcon(*this, QStyle::SP_FileDialogDetailedView), QLineEdit::TrailingPosition);
    open->setToolTip(QStringLiteral("Edit the text"));
    connect(open, &QAction::triggered, this, &DBMemo::openEditor);
    connect(link(), &FieldLink::dataChanged, this, &DBMemo::showFieldValue);
}

QString DBMemo::memoText() const
{
    const data::Field *f = link()->field();
    return f ? f->asString() : QString();
}

QString DBMemo::summaryOf(const QString &text)
{
    // Keeps the text up to the first LF and drops a trailing CR, so "Line\r\nMore" shows "Line"; a
    // text with no newline shows whole.
    QString line = text.section(u'\n', 0, 0);
    if (line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

void DBMemo::showFieldValue()
{
    setText(summaryOf(memoText()));
    setCursorPosition(0);
}

bool DBMemo::openEditor()
{
    return editText({});
}

bool DBMemo::editText(const QString &typed)
{
    const data::Field *f = link()->field();
    if (!f)
        return false;
    const QString before = memoText();
    MemoEditorDialog dialog(f->displayLabel(), before + typed, !link()->canModify(), this);
    // canModify is checked again after the modal dialog returns, as the link's state is read anew.
    // An unchanged text stores nothing, so the row is not put into edit.
    if (dialog.exec() != QDialog::Accepted || dialog.text() == before || !link()->canModify())
        return false;
    if (!link()->setValue(dialog.text())) {
        QApplication::beep();
        return false;
    }
    showFieldValue();
    return true;
}

void DBMemo::keyPressEvent(QKeyEvent *event)
{
    if (FieldLink::isDropDownKey(event)) {
        event->accept();
        openEditor();
        return;
    }
    // The one line shown cannot hold the text: typing goes on in the editor, starting with this key.
    const QString typed = event->text();
    const bool character = typed.size() == 1 && typed.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (character && link()->canModify()) {
        event->accept();
        editText(typed);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBMemo::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    openEditor();
}

} // namespace kodal::widgets
