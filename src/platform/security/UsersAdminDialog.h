#pragma once

#include "platform/data/DatabaseError.h"
#include "platform/security/CommandInfo.h"
#include "platform/security/UserStore.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <memory>

namespace kodal::security {

namespace Ui {
class UsersAdminDialog;
}

// The user administration: the list of users with Add and Delete, and for the selected user a page to
// rename them, set their password and their administrator flag, their rights per registered command and,
// when the program gives one, its additional-information page. Every change is stored at once.
//
// The built-in administrator cannot be renamed, deleted or lose the flag. The logged-in user cannot delete,
// rename or demote themselves, nor set their own password here (that is what Change Password is for), so
// that the name and password the program keeps for its silent re-login stay right.
class UsersAdminDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UsersAdminDialog)

public:
    // Throws data::DatabaseError when the users cannot be read.
    UsersAdminDialog(UserStore &store, const QString &appKey, const QList<CommandInfo> &commands,
                     int loggedInUserId, QWidget *parent = nullptr);
    ~UsersAdminDialog() override;

    // The selected user's id; 0 when none is selected.
    int administeredUserId() const { return m_administeredUserId; }

    // Shows the program's page on "Additional information" (left out until one is given) and takes
    // ownership of it; a page given before is deleted.
    void setAdditionalInfoPanel(QWidget *panel);

private:
    class PanelPause;

    void connectControls();
    void loadUsers(int selectId);
    void selectedUserChanged();
    void showUser();
    const UserRecord *selectedUser() const;

    void addUser();
    void deleteUser();
    void renameUser();
    void setPassword();
    void setAdministrator(bool on);

    std::unique_ptr<Ui::UsersAdminDialog> m_ui;
    UserStore &m_store;
    int m_loggedInUserId;
    int m_administeredUserId = 0;
    QList<UserRecord> m_users;
    QPointer<QWidget> m_panel;
};

} // namespace kodal::security
