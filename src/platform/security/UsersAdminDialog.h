#pragma once

#include "platform/data/DatabaseError.h"
#include "platform/security/CommandInfo.h"
#include "platform/security/UserStore.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace kodal::security {

class RightsPage;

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
    int actualUserId() const { return m_actualUserId; }

    // Shows the program's page as "Additional information" and takes ownership of it.
    void setAdditionalInfoPanel(QWidget *panel);

private:
    class PanelPause;

    void setupUi(const QString &appKey, const QList<CommandInfo> &commands);
    QWidget *createUserPage();
    void connectControls();
    void loadUsers(int selectId);
    void lstUsersCurrentRowChanged();
    void showUser();
    const UserRecord *selectedUser() const;

    void btnAddClick();
    void btnDeleteClick();
    void btnRenameClick();
    void btnSetPasswordClick();
    void chkAdministratorClick(bool on);

    UserStore &m_store;
    int m_loggedInUserId;
    int m_actualUserId = 0;
    QList<UserRecord> m_users;
    QListWidget *m_lstUsers = nullptr;
    QPushButton *m_btnAdd = nullptr;
    QPushButton *m_btnDelete = nullptr;
    QTabWidget *m_pgcUser = nullptr;
    QLineEdit *m_edtUserName = nullptr;
    QPushButton *m_btnRename = nullptr;
    QLineEdit *m_edtNewPassword = nullptr;
    QLineEdit *m_edtConfirmPassword = nullptr;
    QPushButton *m_btnSetPassword = nullptr;
    QCheckBox *m_chkAdministrator = nullptr;
    RightsPage *m_rightsPage = nullptr;
    QWidget *m_tsAdditionalInfo = nullptr;
    QPointer<QWidget> m_panel;
    QPushButton *m_btnClose = nullptr;
};

} // namespace kodal::security
