#include "platform/security/RightsPage.h"

#include "ui_RightsPage.h"

#include "platform/data/DatabaseError.h"
#include "platform/security/UserStore.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/ReportErrors.h"

#include <algorithm>

#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QHeaderView>

namespace kodal::security {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

namespace {

enum Column { CaptionColumn, ComponentColumn, RightColumn };

} // namespace

RightsPage::RightsPage(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::RightsPage>())
{
    m_ui->setupUi(this);
    m_ui->lblAdministrator->hide();
    m_ui->grdRights->setEnabled(false);
    // The columns share the list's width (see fitColumns), so no row's choice lies past its edge or under a
    // sideways scroll bar.
    m_ui->grdRights->header()->setSectionResizeMode(QHeaderView::Fixed);
    m_ui->grdRights->viewport()->installEventFilter(this);
    m_ui->grdRights->setIndentation(std::max(12, m_ui->grdRights->fontMetrics().averageCharWidth() * 2));
}

RightsPage::~RightsPage() = default;

void RightsPage::setCommands(UserStore &store, const QString &appKey, const QList<CommandInfo> &commands)
{
    m_store = &store;
    m_appKey = appKey;
    m_commands = commands;
    addRows();
}

// A row per command, each under the one that holds it when that one is listed before it (the rights list
// names parents first, and this keeps a muddled registration from making a loop).
void RightsPage::addRows()
{
    QTreeWidget *tree = m_ui->grdRights;
    QHash<QString, QTreeWidgetItem *> items;
    QList<QTreeWidgetItem *> rows;
    for (const CommandInfo &command : std::as_const(m_commands)) {
        auto *item = new QTreeWidgetItem({command.caption, command.componentName});
        item->setToolTip(CaptionColumn, command.caption);
        item->setToolTip(ComponentColumn, command.componentName);
        if (QTreeWidgetItem *parent = items.value(command.parentName))
            parent->addChild(item);
        else
            tree->addTopLevelItem(item);
        items.insert(command.componentName, item);
        rows.append(item);
    }
    // Cell widgets go on once the rows stand in the tree; Tab goes from the tree down its choices.
    QWidget *previous = tree;
    for (qsizetype row = 0; row < m_commands.size(); ++row) {
        auto *choice = new QComboBox(tree);
        choice->setObjectName(QStringLiteral("cmbRight_") + m_commands.at(row).componentName);
        choice->addItem(tr("Enabled and visible"), int(CommandState::EnabledVisible));
        choice->addItem(tr("Disabled"), int(CommandState::Disabled));
        choice->addItem(tr("Invisible"), int(CommandState::Invisible));
        connect(choice, &QComboBox::currentIndexChanged, this, [this, row] { storeRight(int(row)); });
        tree->setItemWidget(rows.at(row), RightColumn, choice);
        m_choices.append(choice);
        QWidget::setTabOrder(previous, choice);
        previous = choice;
    }
    tree->expandAll();
    fitColumns();
}

bool RightsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->grdRights->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return QWidget::eventFilter(watched, event);
}

// The choices keep their whole width; the captions, however deeply nested, come next, and the component
// names take the room left over; only when even the captions do not fit is a caption cut short. A text cut
// short ends in an ellipsis and shows whole as its tool tip.
void RightsPage::fitColumns()
{
    QTreeWidget *tree = m_ui->grdRights;
    QHeaderView *header = tree->header();
    const QAbstractItemView &view = *tree; // where the column hints are public
    const int room = tree->viewport()->width();
    const int right = view.sizeHintForColumn(RightColumn);
    const int component = view.sizeHintForColumn(ComponentColumn);
    const int caption =
        std::max(view.sizeHintForColumn(CaptionColumn), header->sectionSizeHint(CaptionColumn));
    const int minimum = header->minimumSectionSize();
    const int componentWidth = std::clamp(room - right - caption, minimum, std::max(component, minimum));
    header->resizeSection(RightColumn, right);
    header->resizeSection(ComponentColumn, componentWidth);
    header->resizeSection(CaptionColumn, std::max(room - right - componentWidth, minimum));
}

void RightsPage::setUser(const UserRecord *user)
{
    if (!m_store)
        user = nullptr;
    m_userId = user ? user->id : 0;
    const bool administrator = user && user->isAdministrator();
    m_ui->lblAdministrator->setVisible(administrator);
    m_ui->grdRights->setEnabled(user && !administrator);
    QList<CommandState> states(m_commands.size(), CommandState::EnabledVisible);
    if (user && !administrator) {
        const bool read = widgets::reportErrors(this, [&] {
            const QHash<QString, CommandState> stored = m_store->rights(m_userId, m_appKey);
            for (int row = 0; row < m_commands.size(); ++row)
                states[row] = stored.value(m_commands.at(row).componentName, CommandState::EnabledVisible);
        });
        if (!read)
            m_ui->grdRights->setEnabled(false);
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

void RightsPage::storeRight(int row)
{
    if (m_userId == 0)
        return;
    const auto state = CommandState(m_choices.at(row)->currentData().toInt());
    if (!widgets::reportErrors(
            this, [&] { m_store->setRight(m_userId, m_appKey, m_commands.at(row).componentName, state); }))
        reload();
}

void RightsPage::reload()
{
    // Show what is stored, not what failed to be; when even that cannot be read, allow no changes.
    try {
        const std::optional<UserRecord> user = m_store->user(m_userId);
        setUser(user ? &*user : nullptr);
    } catch (const data::DatabaseError &) {
        m_ui->grdRights->setEnabled(false);
    }
}

} // namespace kodal::security
