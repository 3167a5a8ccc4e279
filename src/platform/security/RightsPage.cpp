#include "platform/security/RightsPage.h"

#include "platform/data/DatabaseError.h"
#include "platform/security/UserStore.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/ReportErrors.h"

#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kodal::security {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

namespace {

enum Column { CaptionColumn, ComponentColumn, RightColumn };

} // namespace

RightsPage::RightsPage(UserStore &store, QString appKey, QList<CommandInfo> commands, QWidget *parent)
    : QWidget(parent), m_store(store), m_appKey(std::move(appKey)), m_commands(std::move(commands))
{
    setupUi();
}

RightsPage::~RightsPage() = default;

void RightsPage::setupUi()
{
    setObjectName(QStringLiteral("tsRights"));
    m_lblAdministrator = new QLabel(tr("Administrators may use every command."), this);
    m_lblAdministrator->setObjectName(QStringLiteral("lblAdministrator"));
    m_lblAdministrator->setVisible(false);
    m_grdRights = new QTreeWidget(this);
    m_grdRights->setObjectName(QStringLiteral("grdRights"));
    m_grdRights->setColumnCount(3);
    m_grdRights->setHeaderLabels({tr("Command"), tr("Component"), tr("Right")});
    m_grdRights->setSelectionMode(QAbstractItemView::NoSelection);
    // Every column as wide as its widest entry, so no caption is cut however deep it nests; a narrow
    // dialog scrolls sideways instead.
    m_grdRights->header()->setStretchLastSection(false);
    m_grdRights->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grdRights->setIndentation(std::max(12, m_grdRights->fontMetrics().averageCharWidth() * 2));
    // Each command under the one that holds it, when that one is listed before it (the rights list names
    // parents first, and this keeps a muddled registration from making a loop).
    QHash<QString, QTreeWidgetItem *> items;
    QList<QTreeWidgetItem *> rows;
    for (const CommandInfo &command : std::as_const(m_commands)) {
        auto *item = new QTreeWidgetItem({command.caption, command.componentName});
        if (QTreeWidgetItem *parent = items.value(command.parentName))
            parent->addChild(item);
        else
            m_grdRights->addTopLevelItem(item);
        items.insert(command.componentName, item);
        rows.append(item);
    }
    // Cell widgets go on once the rows stand in the tree.
    for (qsizetype row = 0; row < m_commands.size(); ++row) {
        const CommandInfo &command = m_commands.at(row);
        auto *choice = new QComboBox(m_grdRights);
        choice->setObjectName(QStringLiteral("cmbRight_") + command.componentName);
        choice->addItem(tr("Enabled and visible"), int(CommandState::EnabledVisible));
        choice->addItem(tr("Disabled"), int(CommandState::Disabled));
        choice->addItem(tr("Invisible"), int(CommandState::Invisible));
        connect(choice, &QComboBox::currentIndexChanged, this, [this, row] { rightChanged(int(row)); });
        m_grdRights->setItemWidget(rows.at(row), RightColumn, choice);
        m_choices.append(choice);
    }
    m_grdRights->expandAll();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lblAdministrator);
    layout->addWidget(m_grdRights);
}

void RightsPage::setUser(const UserRecord *user)
{
    m_userId = user ? user->id : 0;
    const bool administrator = user && user->isAdministrator();
    m_lblAdministrator->setVisible(administrator);
    m_grdRights->setEnabled(user && !administrator);
    QList<CommandState> states(m_commands.size(), CommandState::EnabledVisible);
    if (user && !administrator) {
        const bool read = widgets::reportErrors(this, [&] {
            const QHash<QString, CommandState> stored = m_store.rights(m_userId, m_appKey);
            for (int row = 0; row < m_commands.size(); ++row)
                states[row] = stored.value(m_commands.at(row).componentName, CommandState::EnabledVisible);
        });
        if (!read)
            m_grdRights->setEnabled(false);
    }
    showStates(states);
}

void RightsPage::showStates(const QList<CommandState> &states)
{
    for (int row = 0; row < m_choices.size(); ++row) {
        QComboBox *choice = m_choices.at(row);
        const QSignalBlocker blocker(choice);
        choice->setCurrentIndex(choice->findData(int(states.at(row))));
    }
}

void RightsPage::rightChanged(int row)
{
    if (m_userId == 0)
        return;
    const auto state = CommandState(m_choices.at(row)->currentData().toInt());
    if (!widgets::reportErrors(
            this, [&] { m_store.setRight(m_userId, m_appKey, m_commands.at(row).componentName, state); }))
        reload();
}

void RightsPage::reload()
{
    // Show what is stored, not what failed to be; when even that cannot be read, allow no changes.
    try {
        const std::optional<UserRecord> user = m_store.user(m_userId);
        setUser(user ? &*user : nullptr);
    } catch (const data::DatabaseError &) {
        m_grdRights->setEnabled(false);
    }
}

} // namespace kodal::security
