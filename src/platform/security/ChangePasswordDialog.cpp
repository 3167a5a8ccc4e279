#include "platform/security/ChangePasswordDialog.h"

#include "platform/data/DatabaseError.h"
#include "platform/security/UserStore.h"
#include "platform/system/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kodal::security {

using system::MessageButton;
using system::Messages;
using system::MessageType;

ChangePasswordDialog::ChangePasswordDialog(UserStore &store, int userId, QWidget *parent)
    : QDialog(parent), m_store(store), m_userId(userId)
{
    setupUi();
    connect(m_btnOK, &QPushButton::clicked, this, &ChangePasswordDialog::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

ChangePasswordDialog::~ChangePasswordDialog() = default;

void ChangePasswordDialog::setupUi()
{
    setObjectName(QStringLiteral("ChangePasswordDialog"));
    setWindowTitle(tr("Change Password"));
    auto passwordEdit = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setEchoMode(QLineEdit::Password);
        return edit;
    };
    m_edtOldPassword = passwordEdit("edtOldPassword");
    m_edtNewPassword = passwordEdit("edtNewPassword");
    m_edtConfirmPassword = passwordEdit("edtConfirmPassword");
    m_btnOK = new QPushButton(tr("OK"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnCancel = new QPushButton(tr("Cancel"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *button : {m_btnOK, m_btnCancel})
        button->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(tr("&Old password:"), m_edtOldPassword);
    form->addRow(tr("&New password:"), m_edtNewPassword);
    form->addRow(tr("&Confirm new password:"), m_edtConfirmPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

QString ChangePasswordDialog::newPassword() const
{
    return m_edtNewPassword->text();
}

// Why the entries cannot be taken, or empty when they can.
QString ChangePasswordDialog::refusal()
{
    if (!m_store.checkPassword(m_userId, m_edtOldPassword->text()))
        return tr("The old password is not correct.");
    if (m_edtNewPassword->text().isEmpty())
        return tr("The new password must not be empty.");
    if (m_edtNewPassword->text() != m_edtConfirmPassword->text())
        return tr("The new password and its confirmation do not match.");
    return {};
}

void ChangePasswordDialog::btnOKClick()
{
    try {
        const QString why = refusal();
        if (!why.isEmpty()) {
            Messages::show(why, MessageType::Warning, MessageButton::Ok, this);
            return;
        }
        m_store.setPassword(m_userId, m_edtNewPassword->text());
    } catch (const data::DatabaseError &e) {
        Messages::show(e.message(), MessageType::Error, MessageButton::Ok, this);
        return;
    }
    accept();
}

} // namespace kodal::security
