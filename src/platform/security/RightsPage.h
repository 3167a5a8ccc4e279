#pragma once

#include "platform/security/CommandInfo.h"

#include <QList>
#include <QWidget>

#include <memory>

class QComboBox;

namespace kodal::security {

class UserStore;
struct UserRecord;

namespace Ui {
class RightsPage;
}

// The rights of one user to the registered commands (the "tsRights" page of the user administration): a
// tree with a row per command (caption, component name) under the command that holds it, with the right as
// a choice of "Enabled and visible", "Disabled" and "Invisible". A change is stored at once.
// Administrators may use every command, so their rights are shown but cannot be changed.
class RightsPage : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RightsPage)

public:
    explicit RightsPage(QWidget *parent = nullptr);
    ~RightsPage() override;

    // The store the rights are kept in, the application they are for and the commands listed, a row each.
    // Called once, before the first setUser; the page shows nobody until then.
    void setCommands(UserStore &store, const QString &appKey, const QList<CommandInfo> &commands);
    // Shows the rights of a user (null: nobody, the list is cleared and disabled).
    void setUser(const UserRecord *user);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addRows();
    void fitColumns();
    void showStates(const QList<CommandState> &states);
    void storeRight(int row);
    void reload();

    std::unique_ptr<Ui::RightsPage> m_ui;
    UserStore *m_store = nullptr;
    QString m_appKey;
    QList<CommandInfo> m_commands;
    int m_userId = 0;
    QList<QComboBox *> m_choices;
};

} // namespace kodal::security
