/*
 * Shows memo text in a plain-text editor above OK and Cancel buttons and hands back the edited
 * text. The constructor fills the editor, sets it read-only when asked, and wires the buttons and
 * the Ctrl+Enter shortcuts to accept or reject. After exec the caller reads text().
 */
#include "platform/widgets/MemoEditorDialog.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace kodal::widgets {

MemoEditorDialog::MemoEditorDialog(const QString &caption, const QString &text, bool readOnly,
                                   QWidget *parent)
    : QDialog(parent), m_editor(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("MemoEditor"));
    setWindowTitle(caption);
    m_editor->setObjectName(QStringLiteral("memoText"));
    m_editor->setPlainText(text);
    m_editor->setReadOnly(readOnly);
    // The caret starts after the last character, so typing adds to the memo rather than in front
    // of it.
    m_editor->moveCursor(QTextCursor::End);
    // Enter makes a new line of the text; Tab leaves it, for the buttons.
    m_editor->setTabChangesFocus(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    // The ampersands give the buttons Alt+O and Alt+C as mnemonics.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancel"));
    // OK from the keyboard while typing; Esc is Cancel, as in every dialog.
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_editor);
    layout->addWidget(buttons);
    resize(420, 260);
}

QString MemoEditorDialog::text() const
{
    // Read straight from the editor, so the value is the same after Cancel as after OK; the
    // dialog's result decides whether to keep it.
    return m_editor->toPlainText();
}

} // namespace kodal::widgets
