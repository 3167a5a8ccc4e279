#include "platform/security/UsersAdminDialog.h"

#include "ui_UsersAdminDialog.h"

#include "platform/security/NewUserDialog.h"
#include "platform/security/PasswordAttempts.h"
#include "platform/security/RightsPage.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/ReportErrors.h"

namespace kodal::security {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

namespace {

// A name or password the store refuses is the administrator's to mend: a warning; anything else an error.
bool run(QWidget *dialog, const std::function<void()> &action)
{
    return widgets::reportErrors(dialog, action, {.refusalAsWarning = true});
}

} // namespace

// Hides the additional-information page, when it shows, for a change of the administered user and shows it
// again afterwards: a page that saves when hidden and loads when shown then saves for the old user and
// loads for the new one.
class UsersAdminDialog::PanelPause
{
public:
    explicit PanelPause(QWidget *panel) : m_panel(panel && panel->isVisible() ? panel : nullptr)
    {
        if (m_panel)
            m_panel->hide();
    }
    ~PanelPause()
    {
        if (m_panel)
            m_panel->show();
    }
    Q_DISABLE_COPY_MOVE(PanelPause)

private:
    QPointer<QWidget> m_panel;
};

UsersAdminDialog::UsersAdminDialog(UserStore &store, const QString &appKey,
                                   const QList<CommandInfo> &commands, int loggedInUserId, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::UsersAdminDialog>()), m_store(store),
      m_loggedInUserId(loggedInUserId)
{
    m_ui->setupUi(this);
    m_ui->tsRights->setCommands(m_store, appKey, commands);
    m_ui->pgcUser->setTabVisible(m_ui->pgcUser->indexOf(m_ui->tsAdditionalInfo), false);
    connectControls();
    loadUsers(loggedInUserId);
}

UsersAdminDialog::~UsersAdminDialog()
{
    // The program's page may still ask for the administered user as it goes; let it while this dialog is
    // whole.
    delete m_panel.data();
}

void UsersAdminDialog::connectControls()
{
    connect(m_ui->lstUsers, &QListWidget::currentRowChanged, this, &UsersAdminDialog::selectedUserChanged);
    connect(m_ui->btnAdd, &QPushButton::clicked, this, &UsersAdminDialog::addUser);
    connect(m_ui->btnDelete, &QPushButton::clicked, this, &UsersAdminDialog::deleteUser);
    connect(m_ui->btnRename, &QPushButton::clicked, this, &UsersAdminDialog::renameUser);
    connect(m_ui->btnSetPassword, &QPushButton::clicked, this, &UsersAdminDialog::setPassword);
    connect(m_ui->chkAdministrator, &QCheckBox::clicked, this, &UsersAdminDialog::setAdministrator);
}

void UsersAdminDialog::setAdditionalInfoPanel(QWidget *panel)
{
    delete m_panel.data();
    panel->setParent(m_ui->tsAdditionalInfo, Qt::Widget);
    m_ui->layAdditionalInfo->addWidget(panel);
    panel->show();
    m_panel = panel;
    m_ui->pgcUser->setTabVisible(m_ui->pgcUser->indexOf(m_ui->tsAdditionalInfo), true);
}

// Fills the list and selects the user with the id (or the first user when that one is gone).
void UsersAdminDialog::loadUsers(int selectId)
{
    const PanelPause pause(m_panel);
    const QList<UserRecord> users = m_store.users();
    int row = users.isEmpty() ? -1 : 0;
    {
        const QSignalBlocker blocker(m_ui->lstUsers);
        m_users = users;
        m_ui->lstUsers->clear();
        for (int i = 0; i < m_users.size(); ++i) {
            m_ui->lstUsers->addItem(m_users.at(i).name);
            if (m_users.at(i).id == selectId)
                row = i;
        }
        m_ui->lstUsers->setCurrentRow(row);
    }
    selectedUserChanged();
}

const UserRecord *UsersAdminDialog::selectedUser() const
{
    const int row = m_ui->lstUsers->currentRow();
    return row >= 0 && row < m_users.size() ? &m_users.at(row) : nullptr;
}

void UsersAdminDialog::selectedUserChanged()
{
    const PanelPause pause(m_panel);
    const UserRecord *user = selectedUser();
    m_administeredUserId = user ? user->id : 0;
    showUser();
}

void UsersAdminDialog::showUser()
{
    const UserRecord *user = selectedUser();
    const bool mayChange = user && !user->isBuiltIn && user->id != m_loggedInUserId;
    m_ui->edtUserName->setText(user ? user->name : QString());
    m_ui->edtUserName->setReadOnly(!mayChange);
    m_ui->btnRename->setEnabled(mayChange);
    m_ui->btnDelete->setEnabled(mayChange);
    m_ui->edtNewPassword->clear();
    m_ui->edtConfirmPassword->clear();
    // The built-in administrator's password is changed by that account alone, through Change Password:
    // another administrator who could set it would take the account over and lock its owner out.
    const bool mayChangePassword = user && !user->isBuiltIn && user->id != m_loggedInUserId;
    m_ui->edtNewPassword->setEnabled(mayChangePassword);
    m_ui->edtConfirmPassword->setEnabled(mayChangePassword);
    m_ui->btnSetPassword->setEnabled(mayChangePassword);
    m_ui->chkAdministrator->setChecked(user && user->isAdministrator());
    m_ui->chkAdministrator->setEnabled(mayChange);
    m_ui->tsRights->setUser(user);
}

void UsersAdminDialog::addUser()
{
    NewUserDialog dialog(m_store, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    run(this, [&] { loadUsers(dialog.userId()); });
}

void UsersAdminDialog::deleteUser()
{
    const UserRecord *user = selectedUser();
    if (!user)
        return;
    const UserRecord doomed = *user;
    if (Messages::show(tr("Delete the user \"%1\"?").arg(doomed.name), MessageType::Confirmation,
                       MessageButton::Yes | MessageButton::No, this) != MessageButton::Yes)
        return;
    // The page saves for the user before the user and everything kept for them go.
    const PanelPause pause(m_panel);
    run(this, [&] {
        m_store.deleteUser(doomed.id);
        loadUsers(0);
    });
}

void UsersAdminDialog::renameUser()
{
    const UserRecord *user = selectedUser();
    if (!user)
        return;
    const int id = user->id;
    run(this, [&] {
        m_store.renameUser(id, m_ui->edtUserName->text());
        loadUsers(id);
    });
}

void UsersAdminDialog::setPassword()
{
    const UserRecord *user = selectedUser();
    if (!user)
        return;
    const UserRecord selected = *user;
    if (selected.isBuiltIn || selected.id == m_loggedInUserId)
        return;
    QString why = passwordLengthRefusal(m_ui->edtNewPassword);
    if (m_ui->edtNewPassword->text() != m_ui->edtConfirmPassword->text())
        why = tr("The password and its confirmation do not match.");
    if (!why.isEmpty()) {
        Messages::show(why, MessageType::Warning, MessageButton::Ok, this);
        return;
    }
    if (!run(this, [&] { m_store.setPassword(selected.id, m_ui->edtNewPassword->text()); }))
        return;
    m_ui->edtNewPassword->clear();
    m_ui->edtConfirmPassword->clear();
    Messages::show(tr("The password of \"%1\" was changed.").arg(selected.name), MessageType::Information,
                   MessageButton::Ok, this);
}

void UsersAdminDialog::setAdministrator(bool on)
{
    const UserRecord *user = selectedUser();
    if (!user)
        return;
    const UserRecord selected = *user;
    if (!run(this, [&] {
            m_store.setAdministrator(selected.id, on);
            loadUsers(selected.id);
        })) {
        const QSignalBlocker blocker(m_ui->chkAdministrator);
        m_ui->chkAdministrator->setChecked(selected.isAdministrator());
    }
}

} // namespace kodal::security
