#include "platform/security/ChangePasswordDialog.h"

#include "ui_ChangePasswordDialog.h"
#include "platform/security/UserStore.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/ReportErrors.h"

namespace kodal::security {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

ChangePasswordDialog::ChangePasswordDialog(UserStore &store, int userId, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ChangePasswordDialog>()), m_store(store), m_userId(userId)
{
    m_ui->setupUi(this);
    connect(m_ui->btnOK, &QPushButton::clicked, this, &ChangePasswordDialog::changePassword);
}

ChangePasswordDialog::~ChangePasswordDialog() = default;

QString ChangePasswordDialog::newPassword() const
{
    return m_ui->edtNewPassword->text();
}

// Why the entries cannot be taken, or empty when they can.
QString ChangePasswordDialog::refusal()
{
    if (!m_store.checkPassword(m_userId, m_ui->edtOldPassword->text()))
        return tr("The old password is not correct.");
    if (m_ui->edtNewPassword->text().isEmpty())
        return tr("The new password must not be empty.");
    if (m_ui->edtNewPassword->text() != m_ui->edtConfirmPassword->text())
        return tr("The new password and its confirmation do not match.");
    return {};
}

void ChangePasswordDialog::changePassword()
{
    QString why;
    if (!widgets::reportErrors(this, [&] { why = refusal(); }))
        return;
    if (!why.isEmpty()) {
        Messages::show(why, MessageType::Warning, MessageButton::Ok, this);
        return;
    }
    if (widgets::reportErrors(this, [&] { m_store.setPassword(m_userId, m_ui->edtNewPassword->text()); }))
        accept();
}

} // namespace kodal::security
