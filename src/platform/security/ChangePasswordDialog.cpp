#include "platform/security/ChangePasswordDialog.h"

#include "platform/security/CredentialsForm.h"
#include "platform/security/UserStore.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/ReportErrors.h"

#include <QLineEdit>
#include <QPushButton>

namespace kodal::security {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

ChangePasswordDialog::ChangePasswordDialog(UserStore &store, int userId, QWidget *parent)
    : QDialog(parent), m_store(store), m_userId(userId)
{
    setupUi();
    connect(m_btnOK, &QPushButton::clicked, this, &ChangePasswordDialog::btnOKClick);
}

ChangePasswordDialog::~ChangePasswordDialog() = default;

void ChangePasswordDialog::setupUi()
{
    setObjectName(QStringLiteral("ChangePasswordDialog"));
    setWindowTitle(tr("Change Password"));
    CredentialsForm form(this);
    m_edtOldPassword = form.addPassword(tr("&Old password:"), QStringLiteral("edtOldPassword"));
    m_edtNewPassword = form.addPassword(tr("&New password:"), QStringLiteral("edtNewPassword"));
    m_edtConfirmPassword =
        form.addPassword(tr("&Confirm new password:"), QStringLiteral("edtConfirmPassword"));
    m_btnOK = form.addButtons();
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
    QString why;
    if (!widgets::reportErrors(this, [&] { why = refusal(); }))
        return;
    if (!why.isEmpty()) {
        Messages::show(why, MessageType::Warning, MessageButton::Ok, this);
        return;
    }
    if (widgets::reportErrors(this, [&] { m_store.setPassword(m_userId, m_edtNewPassword->text()); }))
        accept();
}

} // namespace kodal::security
