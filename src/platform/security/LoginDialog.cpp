#include "platform/security/LoginDialog.h"

#include "platform/data/DatabaseError.h"
#include "platform/system/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kodal::security {

using system::MessageButton;
using system::Messages;
using system::MessageType;

LoginDialog::LoginDialog(UserStore &store, std::chrono::milliseconds retryDelay, QWidget *parent)
    : QDialog(parent), m_store(store), m_retryDelay(retryDelay)
{
    setupUi();
    connect(m_btnOK, &QPushButton::clicked, this, &LoginDialog::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::setupUi()
{
    setObjectName(QStringLiteral("LoginDialog"));
    setWindowTitle(tr("Login"));
    m_edtUserName = new QLineEdit(this);
    m_edtUserName->setObjectName(QStringLiteral("edtUserName"));
    m_edtUserName->setMaxLength(UserStore::maxNameLength);
    m_edtPassword = new QLineEdit(this);
    m_edtPassword->setObjectName(QStringLiteral("edtPassword"));
    m_edtPassword->setEchoMode(QLineEdit::Password);
    m_btnOK = new QPushButton(tr("OK"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnCancel = new QPushButton(tr("Cancel"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *button : {m_btnOK, m_btnCancel})
        button->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(tr("&User name:"), m_edtUserName);
    form->addRow(tr("&Password:"), m_edtPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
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
    try {
        found = m_store.authenticate(m_edtUserName->text(), m_edtPassword->text());
    } catch (const data::DatabaseError &e) {
        // Not the user's mistake: no attempt is used up.
        Messages::show(e.message(), MessageType::Error, MessageButton::Ok, this);
        return;
    }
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
