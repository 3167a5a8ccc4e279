#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kodal::security {

class UserStore;

// Adds a user: a name that is not taken and a password typed twice. OK stores the user and closes; any
// refusal is told and the dialog stays open.
class NewUserDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewUserDialog)

public:
    explicit NewUserDialog(UserStore &store, QWidget *parent = nullptr);
    ~NewUserDialog() override;

    // After an accepted dialog: the new user's id.
    int userId() const { return m_userId; }

private:
    void setupUi();
    void btnOKClick();

    UserStore &m_store;
    int m_userId = 0;
    QLineEdit *m_edtUserName = nullptr;
    QLineEdit *m_edtPassword = nullptr;
    QLineEdit *m_edtConfirmPassword = nullptr;
    QPushButton *m_btnOK = nullptr;
};

} // namespace kodal::security
