#pragma once

#include <QDialog>

#include <memory>

namespace kodal::security {

class UserStore;

namespace Ui {
class NewUserDialog;
}

// Adds a user: a name that is not taken and a password typed twice. OK stores the user and closes; any
// refusal is told and the dialog stays open. Return in an entry presses OK (the form's default button).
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
    void addUser();

    std::unique_ptr<Ui::NewUserDialog> m_ui;
    UserStore &m_store;
    int m_userId = 0;
};

} // namespace kodal::security
