/*
 * Checks the old password against the store and, only when it matches, checks and stores the new
 * one. A wrong old password goes to PasswordAttempts, which shares its wait and count with other
 * dialogs through PasswordFailures. Store errors are shown by reportErrors and leave the count
 * alone. OK ends the dialog only after the store has taken the new password.
 */
#include "platform/security/ChangePasswordDialog.h"

#include "platform/security/PasswordAttempts.h"
#include "platform/security/UserStore.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/ReportErrors.h"
#include "ui_ChangePasswordDialog.h"

namespace kodal::security {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

ChangePasswordDialog::ChangePasswordDialog(UserStore &store, int userId, PasswordFailures &failures,
                                           std::chrono::milliseconds retryDelay, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ChangePasswordDialog>()), m_store(store), m_userId(userId)
{
    m_ui->setupUi(this);
    // Made after setupUi, because it takes the generated OK button, the old-password entry and the
    // retry line.
    m_attempts = std::make_unique<PasswordAttempts>(this, m_ui->btnOK, m_ui->edtOldPassword, m_ui->lblRetry,
                                                    failures, retryDelay);
    connect(m_ui->btnOK, &QPushButton::clicked, this, &ChangePasswordDialog::changePassword);
}

ChangePasswordDialog::~ChangePasswordDialog() = default;

QString ChangePasswordDialog::newPassword() const
{
    return m_ui->edtNewPassword->text();
}

// Why the new password cannot be taken, or empty when it can.
QString ChangePasswordDialog::refusal()
{
    if (m_ui->edtNewPassword->text().isEmpty())
        return tr("The new password must not be empty.");
    if (m_ui->edtNewPassword->text() != m_ui->edtConfirmPassword->text())
        return tr("The new password and its confirmation do not match.");
    // Reached only after the empty and mismatch checks, so the first refusal met is the one told.
    return passwordLengthRefusal(m_ui->edtNewPassword);
}

void ChangePasswordDialog::changePassword()
{
    // While OK waits, a press of Return still reaches here and is ignored.
    if (m_attempts->waiting())
        return;
    bool oldMatches = false;
    // A database error is not the user's mistake: no attempt is used up.
    if (!widgets::reportErrors(
            this, [&] { oldMatches = m_store.checkPassword(m_userId, m_ui->edtOldPassword->text()); }))
        return;
    if (!oldMatches) {
        m_attempts->failed(tr("The old password is not correct."));
        return;
    }
    // A correct old password resets the count even when the new password is then refused below.
    m_attempts->succeeded();
    if (const QString why = refusal(); !why.isEmpty()) {
        Messages::show(why, MessageType::Warning, MessageButton::Ok, this);
        return;
    }
    // A store error leaves the dialog open with what was typed.
    if (widgets::reportErrors(this, [&] { m_store.setPassword(m_userId, m_ui->edtNewPassword->text()); }))
        accept();
}

} // namespace kodal::security
