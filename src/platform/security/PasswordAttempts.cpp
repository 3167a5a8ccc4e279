/*
 * Counts wrong passwords and holds OK disabled for a growing wait, both kept in a PasswordFailures
 * the caller owns, so a new dialog picks up a wait still running. failed raises the count and then
 * either rejects the dialog or starts a wait. startWait disables OK, runs a repeating tick for the
 * countdown line and sets a single shot at the deadline. showWait ends the wait by enabling OK and
 * setting retryAt back to Forever. waiting only reads OK's enabled state.
 */
#include "platform/security/PasswordAttempts.h"

#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

namespace kodal::security {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

namespace {

// The line is rewritten as the seconds run down; a shorter tick would only repaint the same text.
constexpr std::chrono::milliseconds kTick(250);

} // namespace

PasswordAttempts::PasswordAttempts(QDialog *dialog, QPushButton *ok, QLineEdit *password, QLabel *waitLine,
                                   PasswordFailures &failures, std::chrono::milliseconds retryDelay)
    : m_dialog(dialog), m_ok(ok), m_password(password), m_waitLine(waitLine),
      m_failures(failures), m_retryDelay(retryDelay), m_tick(new QTimer(this))
{
    m_tick->setInterval(kTick);
    connect(m_tick, &QTimer::timeout, this, &PasswordAttempts::showWait);
    // A dialog opened again while the wait after the last failure runs waits out the rest of it.
    if (!m_failures.retryAt.isForever())
        startWait();
}

bool PasswordAttempts::waiting() const
{
    return !m_ok->isEnabled();
}

void PasswordAttempts::failed(const QString &message)
{
    // The count rises before the message, so the failure that reaches the limit is told and then
    // rejects the dialog.
    ++m_failures.count;
    Messages::show(message, MessageType::Error, MessageButton::Ok, m_dialog);
    if (m_failures.count >= maxAttempts) {
        m_dialog->reject();
        return;
    }
    m_password->clear();
    m_password->setFocus();
    // The n-th failure waits n times the delay: with 2000 ms the first waits 2 s and the second 4
    // s; a zero delay gives no wait.
    const auto wait = m_retryDelay * m_failures.count;
    if (wait.count() <= 0)
        return;
    m_failures.retryAt = QDeadlineTimer(wait, Qt::PreciseTimer);
    startWait();
}

void PasswordAttempts::succeeded()
{
    m_failures = PasswordFailures();
}

void PasswordAttempts::startWait()
{
    m_ok->setEnabled(false);
    showWait();
    // A deadline already past is ended by showWait at once, so no timers start.
    if (m_ok->isEnabled())
        return;
    m_tick->start();
    // The tick writes the line; the end of the wait is met to the millisecond.
    QTimer::singleShot(std::max<qint64>(m_failures.retryAt.remainingTime(), 0), Qt::PreciseTimer, this,
                       &PasswordAttempts::showWait);
}

void PasswordAttempts::showWait()
{
    // No running wait counts as nothing left.
    const qint64 left = m_failures.retryAt.isForever() ? 0 : m_failures.retryAt.remainingTime();
    if (left <= 0) {
        m_failures.retryAt = QDeadlineTimer(QDeadlineTimer::Forever);
        m_tick->stop();
        m_waitLine->hide();
        m_ok->setEnabled(true);
        return;
    }
    // Rounds up: 1500 ms left shows 2 seconds and 1 ms shows 1.
    const qint64 seconds = (left + 999) / 1000;
    m_waitLine->setText(seconds == 1 ? tr("You can try again in 1 second.")
                                     : tr("You can try again in %1 seconds.").arg(seconds));
    m_waitLine->show();
}

QString passwordLengthRefusal(const QLineEdit *entry)
{
    // Example: with a limit of 64, 63 characters pass and 64 are refused, told as at most 63.
    if (entry->text().size() < entry->maxLength())
        return {};
    // Translated in the class's context, and the number is formatted in English whatever the
    // system locale.
    return QCoreApplication::translate("kodal::security::PasswordAttempts",
                                       "The password is too long: a password has at most %1 characters.")
        .arg(QLocale(QLocale::English).toString(entry->maxLength() - 1));
}

} // namespace kodal::security
