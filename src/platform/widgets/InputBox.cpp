#include "platform/widgets/InputBox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kodal::widgets {

InputBox::InputBox(const QString &caption, const QString &prompt, const QString &defaultValue, int maxLength,
                   QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("InputBox"));
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *label = new QLabel(prompt, this);
    label->setObjectName(QStringLiteral("lblPrompt"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edtValue"));
    m_edit->setMaxLength(maxLength);
    m_edit->setText(defaultValue);
    m_edit->selectAll();
    label->setBuddy(m_edit);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setAutoDefault(false);
    ok->setDefault(true); // Enter in the entry answers, as in any input box
    QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    setMinimumWidth(280);
}

QString InputBox::value() const
{
    return m_edit->text();
}

QString InputBox::ask(const QString &caption, const QString &prompt, const QString &defaultValue,
                      int maxLength, QWidget *parent)
{
    InputBox box(caption, prompt, defaultValue, maxLength, parent);
    return box.exec() == QDialog::Accepted ? box.value() : defaultValue;
}

} // namespace kodal::widgets
