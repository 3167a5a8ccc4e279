#include "platform/security/CredentialsForm.h"

#include "platform/security/UserStore.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kodal::security {

CredentialsForm::CredentialsForm(QDialog *dialog) : m_dialog(dialog), m_form(std::make_unique<QFormLayout>())
{
}

CredentialsForm::~CredentialsForm() = default;

QLineEdit *CredentialsForm::addUserName(const QString &caption)
{
    QLineEdit *edit = addEntry(caption, QStringLiteral("edtUserName"), QLineEdit::Normal);
    edit->setMaxLength(UserStore::maxNameLength);
    return edit;
}

QLineEdit *CredentialsForm::addPassword(const QString &caption, const QString &objectName)
{
    return addEntry(caption, objectName, QLineEdit::Password);
}

QLineEdit *CredentialsForm::addEntry(const QString &caption, const QString &objectName,
                                     QLineEdit::EchoMode echo)
{
    auto *edit = new QLineEdit(m_dialog);
    edit->setObjectName(objectName);
    edit->setEchoMode(echo);
    m_form->addRow(caption, edit);
    return edit;
}

QPushButton *CredentialsForm::addButtons()
{
    auto *ok = new QPushButton(tr("OK"), m_dialog);
    ok->setObjectName(QStringLiteral("btnOK"));
    auto *cancel = new QPushButton(tr("Cancel"), m_dialog);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // These dialogs are answered, not filled in like an edit form: Return in an entry presses OK. A
    // button that has the focus answers Return itself, so Return on a focused Cancel cancels.
    ok->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, m_dialog, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(m_dialog);
    layout->addLayout(m_form.release());
    layout->addLayout(buttons);
    return ok;
}

} // namespace kodal::security
