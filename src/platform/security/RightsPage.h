#pragma once

#include "platform/security/CommandInfo.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QTreeWidget;

namespace kodal::security {

class UserStore;
struct UserRecord;

// The rights of one user to the registered commands: a tree with a row per command (caption, component
// name) under the command that holds it, with the right as a choice of "Enabled and visible", "Disabled"
// and "Invisible". A change is stored at once.
// Administrators may use every command, so their rights are shown but cannot be changed.
class RightsPage : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RightsPage)

public:
    RightsPage(UserStore &store, QString appKey, QList<CommandInfo> commands, QWidget *parent = nullptr);
    ~RightsPage() override;

    // Shows the rights of a user (null: nobody, the list is cleared and disabled).
    void setUser(const UserRecord *user);

private:
    void setupUi();
    void showStates(const QList<CommandState> &states);
    void rightChanged(int row);
    void reload();

    UserStore &m_store;
    QString m_appKey;
    QList<CommandInfo> m_commands;
    int m_userId = 0;
    QTreeWidget *m_grdRights = nullptr;
    QLabel *m_lblAdministrator = nullptr;
    QList<QComboBox *> m_choices;
};

} // namespace kodal::security
