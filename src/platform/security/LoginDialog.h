#pragma once

#include "platform/security/PasswordAttempts.h"
#include "platform/security/UserStore.h"

#include <QDialog>

#include <chrono>
#include <memory>

namespace kodal::security {

namespace Ui {
class LoginDialog;
}

// Asks for a user name and password. A wrong pair is told as such, without saying which half was wrong;
// after each failure OK waits a little longer than after the one before, and the third failure ends the
// dialog as refused. Cancel refuses too. Return in an entry presses OK (the form's default button).
class LoginDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginDialog)

public:
    static constexpr int maxAttempts = PasswordAttempts::maxAttempts;

    // retryDelay: the wait after the first failure; the n-th failure waits n times as long. The failures
    // are counted in `failures`, which outlives the dialog.
    LoginDialog(UserStore &store, PasswordFailures &failures, std::chrono::milliseconds retryDelay,
                QWidget *parent = nullptr);
    ~LoginDialog() override;

    // After an accepted dialog: the user who logged in and the password given.
    const UserRecord &user() const { return m_user; }
    QString password() const;

private:
    void tryLogin();

    std::unique_ptr<Ui::LoginDialog> m_ui;
    UserStore &m_store;
    std::unique_ptr<PasswordAttempts> m_attempts;
    UserRecord m_user;
};

} // namespace kodal::security
