#include "platform/security/PasswordAttempts.h"

#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

namespace kodal::security {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

PasswordAttempts::PasswordAttempts(QDialog *dialog, QPushButton *ok, QLineEdit *password,
                                   std::chrono::milliseconds retryDelay)
    : m_dialog(dialog), m_ok(ok), m_password(password), m_retryDelay(retryDelay)
{
}

bool PasswordAttempts::waiting() const
{
    return !m_ok->isEnabled();
}

void PasswordAttempts::failed(const QString &message)
{
    ++m_failures;
    Messages::show(message, MessageType::Error, MessageButton::Ok, m_dialog);
    if (m_failures >= maxAttempts) {
        m_dialog->reject();
        return;
    }
    m_password->clear();
    m_password->setFocus();
    const auto wait = m_retryDelay * m_failures;
    if (wait.count() <= 0)
        return;
    QPushButton *ok = m_ok;
    ok->setEnabled(false);
    QTimer::singleShot(wait, Qt::PreciseTimer, ok, [ok] { ok->setEnabled(true); });
}

QString passwordLengthRefusal(const QLineEdit *entry)
{
    if (entry->text().size() < entry->maxLength())
        return {};
    return QCoreApplication::translate("kodal::security::PasswordAttempts",
                                       "The password is too long: a password has at most %1 characters.")
        .arg(QLocale(QLocale::English).toString(entry->maxLength() - 1));
}

} // namespace kodal::security
