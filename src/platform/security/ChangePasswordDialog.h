#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kodal::security {

class UserStore;

// Changes one user's password: the old password must match, the new one is typed twice and must not be
// empty. OK stores the new password and closes; any refusal is told and the dialog stays open.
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
    void setupUi();
    void btnOKClick();
    QString refusal();

    UserStore &m_store;
    int m_userId;
    QLineEdit *m_edtOldPassword = nullptr;
    QLineEdit *m_edtNewPassword = nullptr;
    QLineEdit *m_edtConfirmPassword = nullptr;
    QPushButton *m_btnOK = nullptr;
};

} // namespace kodal::security
