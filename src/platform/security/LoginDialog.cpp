/*
 * Checks a user name and password against the store and, on a match, keeps the user's record and
 * accepts. A wrong pair goes to PasswordAttempts, whose count and wait live in a PasswordFailures
 * that outlasts this dialog.
 */
#include "platform/security/LoginDialog.h"

#include "platform/ui/Messages.h"
#include "platform/widgets/ReportErrors.h"
#include "ui_LoginDialog.h"

namespace kodal::security {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

LoginDialog::LoginDialog(UserStore &store, PasswordFailures &failures, std::chrono::milliseconds retryDelay,
                         QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::LoginDialog>()), m_store(store)
{
    m_ui->setupUi(this);
    m_attempts = std::make_unique<PasswordAttempts>(this, m_ui->btnOK, m_ui->edtPassword, m_ui->lblRetry,
                                                    failures, retryDelay);
    connect(m_ui->btnOK, &QPushButton::clicked, this, &LoginDialog::tryLogin);
}

LoginDialog::~LoginDialog() = default;

QString LoginDialog::password() const
{
    return m_ui->edtPassword->text();
}

void LoginDialog::tryLogin()
{
    if (m_attempts->waiting())
        return;
    std::optional<UserRecord> found;
    // A database error is not the user's mistake: no attempt is used up.
    if (!widgets::reportErrors(this, [&] {
            // authenticate gives no record for a wrong pair, which is the only case counted as a
            // failure.
            found = m_store.authenticate(m_ui->edtUserName->text(), m_ui->edtPassword->text());
        }))
        return;
    if (!found) {
        m_attempts->failed(tr("Invalid user name or password."));
        return;
    }
    m_attempts->succeeded();
    // Copied before accept, so user() holds the record once the dialog has been accepted.
    m_user = *found;
    accept();
}

} // namespace kodal::security
