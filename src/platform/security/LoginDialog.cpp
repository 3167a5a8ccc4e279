#include "platform/security/LoginDialog.h"

#include "ui_LoginDialog.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/ReportErrors.h"

#include <QTimer>

namespace kodal::security {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

LoginDialog::LoginDialog(UserStore &store, std::chrono::milliseconds retryDelay, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::LoginDialog>()), m_store(store), m_retryDelay(retryDelay)
{
    m_ui->setupUi(this);
    connect(m_ui->btnOK, &QPushButton::clicked, this, &LoginDialog::tryLogin);
}

LoginDialog::~LoginDialog() = default;

QString LoginDialog::password() const
{
    return m_ui->edtPassword->text();
}

void LoginDialog::tryLogin()
{
    if (!m_ui->btnOK->isEnabled())
        return; // still waiting after a failed attempt
    std::optional<UserRecord> found;
    // A database error is not the user's mistake: no attempt is used up.
    if (!widgets::reportErrors(
            this, [&] { found = m_store.authenticate(m_ui->edtUserName->text(), m_ui->edtPassword->text()); }))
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
    m_ui->edtPassword->clear();
    m_ui->edtPassword->setFocus();
    const auto wait = m_retryDelay * m_failures;
    if (wait.count() <= 0)
        return;
    QPushButton *ok = m_ui->btnOK;
    ok->setEnabled(false);
    QTimer::singleShot(wait, Qt::PreciseTimer, ok, [ok] { ok->setEnabled(true); });
}

} // namespace kodal::security
