#pragma once

#include <QString>

#include <chrono>

class QDialog;
class QLineEdit;
class QPushButton;

namespace kodal::security {

// The failed password attempts of one dialog, counted as the login counts them: each failure is told,
// the password entry is cleared, OK waits a little longer than after the failure before (the n-th waits n
// times retryDelay), and the third failure ends the dialog as refused.
class PasswordAttempts
{
public:
    static constexpr int maxAttempts = 3;

    PasswordAttempts(QDialog *dialog, QPushButton *ok, QLineEdit *password,
                     std::chrono::milliseconds retryDelay);

    // Whether OK is still waiting after a failure (a press of Return then does nothing).
    bool waiting() const;
    void failed(const QString &message);

private:
    QDialog *m_dialog;
    QPushButton *m_ok;
    QLineEdit *m_password;
    std::chrono::milliseconds m_retryDelay;
    int m_failures = 0;
};

// The longest password an entry takes is one character short of its limit: a password that fills the
// entry may have been cut, so it is refused rather than stored cut. The refusal to tell, or empty.
QString passwordLengthRefusal(const QLineEdit *entry);

} // namespace kodal::security
