#include "platform/security/UsersAdminDialog.h"

#include "platform/security/NewUserDialog.h"
#include "platform/security/RightsPage.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/ReportErrors.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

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
    : QDialog(parent), m_store(store), m_loggedInUserId(loggedInUserId)
{
    setupUi(appKey, commands);
    connectControls();
    loadUsers(loggedInUserId);
}

UsersAdminDialog::~UsersAdminDialog()
{
    // The program's page may still ask for the administered user as it goes; let it while this dialog is
    // whole.
    delete m_panel.data();
}

void UsersAdminDialog::setupUi(const QString &appKey, const QList<CommandInfo> &commands)
{
    setObjectName(QStringLiteral("UsersAdminDialog"));
    setWindowTitle(tr("Users Administration"));
    m_lstUsers = new QListWidget(this);
    m_lstUsers->setObjectName(QStringLiteral("lstUsers"));
    m_btnAdd = new QPushButton(tr("&Add..."), this);
    m_btnAdd->setObjectName(QStringLiteral("btnAdd"));
    m_btnDelete = new QPushButton(tr("&Delete"), this);
    m_btnDelete->setObjectName(QStringLiteral("btnDelete"));
    m_pgcUser = new QTabWidget(this);
    m_pgcUser->setObjectName(QStringLiteral("pgcUser"));
    m_pgcUser->addTab(createUserPage(), tr("User"));
    m_rightsPage = new RightsPage(m_store, appKey, commands, m_pgcUser);
    m_pgcUser->addTab(m_rightsPage, tr("Rights"));
    m_btnClose = new QPushButton(tr("&Close"), this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);

    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(m_btnAdd);
    listButtons->addWidget(m_btnDelete);
    auto *listSide = new QVBoxLayout;
    listSide->addWidget(m_lstUsers);
    listSide->addLayout(listButtons);
    auto *body = new QHBoxLayout;
    body->addLayout(listSide, 1);
    body->addWidget(m_pgcUser, 3);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(m_btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(closeRow);
    resize(720, 440);
}

QWidget *UsersAdminDialog::createUserPage()
{
    auto *page = new QWidget(m_pgcUser);
    page->setObjectName(QStringLiteral("tsUser"));
    m_edtUserName = new QLineEdit(page);
    m_edtUserName->setObjectName(QStringLiteral("edtUserName"));
    m_edtUserName->setMaxLength(UserStore::maxNameLength);
    m_btnRename = new QPushButton(tr("&Rename"), page);
    m_btnRename->setObjectName(QStringLiteral("btnRename"));
    m_edtNewPassword = new QLineEdit(page);
    m_edtNewPassword->setObjectName(QStringLiteral("edtNewPassword"));
    m_edtNewPassword->setEchoMode(QLineEdit::Password);
    m_edtConfirmPassword = new QLineEdit(page);
    m_edtConfirmPassword->setObjectName(QStringLiteral("edtConfirmPassword"));
    m_edtConfirmPassword->setEchoMode(QLineEdit::Password);
    m_btnSetPassword = new QPushButton(tr("&Set Password"), page);
    m_btnSetPassword->setObjectName(QStringLiteral("btnSetPassword"));
    m_chkAdministrator = new QCheckBox(tr("A&dministrator"), page);
    m_chkAdministrator->setObjectName(QStringLiteral("chkAdministrator"));

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(m_edtUserName);
    nameRow->addWidget(m_btnRename);
    auto *form = new QFormLayout(page);
    // A row of several widgets has no buddy of its own: the label names the entry.
    auto *nameLabel = new QLabel(tr("User &name:"), page);
    nameLabel->setBuddy(m_edtUserName);
    form->addRow(nameLabel, nameRow);
    form->addRow(tr("New &password:"), m_edtNewPassword);
    form->addRow(tr("C&onfirm password:"), m_edtConfirmPassword);
    form->addRow(QString(), m_btnSetPassword);
    form->addRow(QString(), m_chkAdministrator);
    return page;
}

void UsersAdminDialog::connectControls()
{
    connect(m_lstUsers, &QListWidget::currentRowChanged, this, &UsersAdminDialog::lstUsersCurrentRowChanged);
    connect(m_btnAdd, &QPushButton::clicked, this, &UsersAdminDialog::btnAddClick);
    connect(m_btnDelete, &QPushButton::clicked, this, &UsersAdminDialog::btnDeleteClick);
    connect(m_btnRename, &QPushButton::clicked, this, &UsersAdminDialog::btnRenameClick);
    connect(m_btnSetPassword, &QPushButton::clicked, this, &UsersAdminDialog::btnSetPasswordClick);
    connect(m_chkAdministrator, &QCheckBox::clicked, this, &UsersAdminDialog::chkAdministratorClick);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void UsersAdminDialog::setAdditionalInfoPanel(QWidget *panel)
{
    delete m_tsAdditionalInfo; // with a panel given before
    m_tsAdditionalInfo = new QWidget(m_pgcUser);
    m_tsAdditionalInfo->setObjectName(QStringLiteral("tsAdditionalInfo"));
    auto *layout = new QVBoxLayout(m_tsAdditionalInfo);
    layout->setContentsMargins(0, 0, 0, 0);
    panel->setParent(m_tsAdditionalInfo, Qt::Widget);
    layout->addWidget(panel);
    panel->show();
    m_panel = panel;
    m_pgcUser->addTab(m_tsAdditionalInfo, tr("Additional information"));
}

// Fills the list and selects the user with the id (or the first user when that one is gone).
void UsersAdminDialog::loadUsers(int selectId)
{
    const PanelPause pause(m_panel);
    const QList<UserRecord> users = m_store.users();
    int row = users.isEmpty() ? -1 : 0;
    {
        const QSignalBlocker blocker(m_lstUsers);
        m_users = users;
        m_lstUsers->clear();
        for (int i = 0; i < m_users.size(); ++i) {
            m_lstUsers->addItem(m_users.at(i).name);
            if (m_users.at(i).id == selectId)
                row = i;
        }
        m_lstUsers->setCurrentRow(row);
    }
    lstUsersCurrentRowChanged();
}

const UserRecord *UsersAdminDialog::selectedUser() const
{
    const int row = m_lstUsers->currentRow();
    return row >= 0 && row < m_users.size() ? &m_users.at(row) : nullptr;
}

void UsersAdminDialog::lstUsersCurrentRowChanged()
{
    const PanelPause pause(m_panel);
    const UserRecord *user = selectedUser();
    m_actualUserId = user ? user->id : 0;
    showUser();
}

void UsersAdminDialog::showUser()
{
    const UserRecord *user = selectedUser();
    const bool mayChange = user && !user->isBuiltIn && user->id != m_loggedInUserId;
    m_edtUserName->setText(user ? user->name : QString());
    m_edtUserName->setReadOnly(!mayChange);
    m_btnRename->setEnabled(mayChange);
    m_btnDelete->setEnabled(mayChange);
    m_edtNewPassword->clear();
    m_edtConfirmPassword->clear();
    const bool mayChangePassword = user && user->id != m_loggedInUserId;
    m_edtNewPassword->setEnabled(mayChangePassword);
    m_edtConfirmPassword->setEnabled(mayChangePassword);
    m_btnSetPassword->setEnabled(mayChangePassword);
    m_chkAdministrator->setChecked(user && user->isAdministrator());
    m_chkAdministrator->setEnabled(mayChange);
    m_rightsPage->setUser(user);
}

void UsersAdminDialog::btnAddClick()
{
    NewUserDialog dialog(m_store, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    run(this, [&] { loadUsers(dialog.userId()); });
}

void UsersAdminDialog::btnDeleteClick()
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

void UsersAdminDialog::btnRenameClick()
{
    const UserRecord *user = selectedUser();
    if (!user)
        return;
    const int id = user->id;
    run(this, [&] {
        m_store.renameUser(id, m_edtUserName->text());
        loadUsers(id);
    });
}

void UsersAdminDialog::btnSetPasswordClick()
{
    const UserRecord *user = selectedUser();
    if (!user)
        return;
    const UserRecord selected = *user;
    if (m_edtNewPassword->text() != m_edtConfirmPassword->text()) {
        Messages::show(tr("The password and its confirmation do not match."), MessageType::Warning,
                       MessageButton::Ok, this);
        return;
    }
    if (!run(this, [&] { m_store.setPassword(selected.id, m_edtNewPassword->text()); }))
        return;
    m_edtNewPassword->clear();
    m_edtConfirmPassword->clear();
    Messages::show(tr("The password of \"%1\" was changed.").arg(selected.name), MessageType::Information,
                   MessageButton::Ok, this);
}

void UsersAdminDialog::chkAdministratorClick(bool on)
{
    const UserRecord *user = selectedUser();
    if (!user)
        return;
    const UserRecord selected = *user;
    if (!run(this, [&] {
            m_store.setAdministrator(selected.id, on);
            loadUsers(selected.id);
        })) {
        const QSignalBlocker blocker(m_chkAdministrator);
        m_chkAdministrator->setChecked(selected.isAdministrator());
    }
}

} // namespace kodal::security
