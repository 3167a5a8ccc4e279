#include "platform/security/LoginDialog.h"

#include "platform/security/CredentialsForm.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/ReportErrors.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace kodal::security {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

LoginDialog::LoginDialog(UserStore &store, std::chrono::milliseconds retryDelay, QWidget *parent)
    : QDialog(parent), m_store(store), m_retryDelay(retryDelay)
{
    setupUi();
    connect(m_btnOK, &QPushButton::clicked, this, &LoginDialog::btnOKClick);
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::setupUi()
{
    setObjectName(QStringLiteral("LoginDialog"));
    setWindowTitle(tr("Login"));
    CredentialsForm form(this);
    m_edtUserName = form.addUserName(tr("&User name:"));
    m_edtPassword = form.addPassword(tr("&Password:"), QStringLiteral("edtPassword"));
    m_btnOK = form.addButtons();
}

QString LoginDialog::password() const
{
    return m_edtPassword->text();
}

void LoginDialog::btnOKClick()
{
    if (!m_btnOK->isEnabled())
        return; // still waiting after a failed attempt
    std::optional<UserRecord> found;
    // A database error is not the user's mistake: no attempt is used up.
    if (!widgets::reportErrors(
            this, [&] { found = m_store.authenticate(m_edtUserName->text(), m_edtPassword->text()); }))
        return;
    if (!found) {
        attemptFailed();
        return;
    }
    m_user = *found;
    accept();
}

void LoginDialog::attemptFailed()
{
    ++m_failures;
    Messages::show(tr("Invalid user name or password."), MessageType::Error, MessageButton::Ok, this);
    if (m_failures >= maxAttempts) {
        reject();
        return;
    }
    m_edtPassword->clear();
    m_edtPassword->setFocus();
    const auto wait = m_retryDelay * m_failures;
    if (wait.count() <= 0)
        return;
    m_btnOK->setEnabled(false);
    QTimer::singleShot(wait, Qt::PreciseTimer, m_btnOK, [button = m_btnOK] { button->setEnabled(true); });
}

} // namespace kodal::security
