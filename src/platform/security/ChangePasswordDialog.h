#pragma once

#include <QDialog>

#include <memory>

namespace kodal::security {

class UserStore;

namespace Ui {
class ChangePasswordDialog;
}

// Changes one user's password: the old password must match, the new one is typed twice and must not be
// empty. OK stores the new password and closes; any refusal is told and the dialog stays open. Return in
// an entry presses OK (the form's default button).
class ChangePasswordDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChangePasswordDialog)

public:
    ChangePasswordDialog(UserStore &store, int userId, QWidget *parent = nullptr);
    ~ChangePasswordDialog() override;

    // After an accepted dialog: the password now stored.
    QString newPassword() const;

private:
    void changePassword();
    QString refusal();

    std::unique_ptr<Ui::ChangePasswordDialog> m_ui;
    UserStore &m_store;
    int m_userId;
};

} // namespace kodal::security
