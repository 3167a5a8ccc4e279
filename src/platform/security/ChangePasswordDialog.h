#pragma once

#include <QDialog>

#include <chrono>
#include <memory>

namespace kodal::security {

class PasswordAttempts;
struct PasswordFailures;
class UserStore;

namespace Ui {
class ChangePasswordDialog;
}

// Changes one user's password: the old password must match, the new one is typed twice, must not be
// empty and must fit its entry whole. OK stores the new password and closes; any refusal is told and the
// dialog stays open, except that a wrong old password counts as a failed login does (each makes OK wait
// longer, the third in a row closes the dialog), counted in `failures` across the dialogs of a session. Return in an entry presses OK (the form's default button).
class ChangePasswordDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChangePasswordDialog)

public:
    // retryDelay: the wait after the first wrong old password; the n-th waits n times as long.
    ChangePasswordDialog(UserStore &store, int userId, PasswordFailures &failures,
                         std::chrono::milliseconds retryDelay, QWidget *parent = nullptr);
    ~ChangePasswordDialog() override;

    // After an accepted dialog: the password now stored.
    QString newPassword() const;

private:
    void changePassword();
    QString refusal();

    std::unique_ptr<Ui::ChangePasswordDialog> m_ui;
    UserStore &m_store;
    int m_userId;
    std::unique_ptr<PasswordAttempts> m_attempts;
};

} // namespace kodal::security
