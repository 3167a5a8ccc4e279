#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <chrono>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace kodal::security {

// The failed password attempts in a row of one kind (the login, the old password of Change Password),
// kept by the security component for the whole session: closing the dialog and opening it again neither
// starts the count again nor cuts the wait short.
struct PasswordFailures
{
    int count = 0;                                   // failures since the last success
    QDeadlineTimer retryAt{QDeadlineTimer::Forever}; // OK waits until then; Forever: no wait running
};

// The failed password attempts of a dialog, counted as the login counts them: each failure is told, the
// password entry is cleared, OK is disabled a little longer than after the failure before (the n-th waits n
// times retryDelay) while a line says when the next try is possible, and the third failure in a row ends
// the dialog as refused.
class PasswordAttempts : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PasswordAttempts)

public:
    static constexpr int maxAttempts = 3;

    PasswordAttempts(QDialog *dialog, QPushButton *ok, QLineEdit *password, QLabel *waitLine,
                     PasswordFailures &failures, std::chrono::milliseconds retryDelay);

    // Whether OK is still waiting after a failure (a press of Return then does nothing).
    bool waiting() const;
    void failed(const QString &message);
    // The password was right: the next failure counts from one again.
    void succeeded();

private:
    void startWait();
    void showWait();

    QDialog *m_dialog;
    QPushButton *m_ok;
    QLineEdit *m_password;
    QLabel *m_waitLine;
    PasswordFailures &m_failures;
    std::chrono::milliseconds m_retryDelay;
    QTimer *m_tick;
};

// The longest password an entry takes is one character short of its limit: a password that fills the
// entry may have been cut, so it is refused rather than stored cut. The refusal to tell, or empty.
QString passwordLengthRefusal(const QLineEdit *entry);

} // namespace kodal::security
