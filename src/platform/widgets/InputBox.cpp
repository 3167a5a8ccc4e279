/*
 * Shows a one-line question built from the Designer form Ui::InputBox. The constructor fills in
 * the caption, prompt, length limit and default text. ask runs the dialog modally and returns
 * either the entry or the default.
 */
#include "platform/widgets/InputBox.h"

#include "ui_InputBox.h"

#include <QStyle>

namespace kodal::widgets {

InputBox::InputBox(const QString &caption, const QString &prompt, const QString &defaultValue, int maxLength,
                   QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::InputBox>())
{
    m_ui->setupUi(this);
    setWindowTitle(caption);
    // Removes the context-help button from the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The style's own button icons, as a standard button box shows them.
    m_ui->btnOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, m_ui->btnOK));
    m_ui->btnCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton, nullptr, m_ui->btnCancel));
    m_ui->lblPrompt->setText(prompt);
    m_ui->edtValue->setMaxLength(maxLength);
    m_ui->edtValue->setText(defaultValue);
    // Selecting the default lets the first keystroke replace it.
    m_ui->edtValue->selectAll();
}

InputBox::~InputBox() = default;

QString InputBox::value() const
{
    return m_ui->edtValue->text();
}

QString InputBox::ask(const QString &caption, const QString &prompt, const QString &defaultValue,
                      int maxLength, QWidget *parent)
{
    InputBox box(caption, prompt, defaultValue, maxLength, parent);
    // Cancel or closing the window returns the default unchanged, the same as accepting it
    // untouched.
    return box.exec() == QDialog::Accepted ? box.value() : defaultValue;
}

} // namespace kodal::widgets
