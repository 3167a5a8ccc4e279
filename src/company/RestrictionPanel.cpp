#include "company/RestrictionPanel.h"

#include "company/RecordRestriction.h"
#include "platform/data/Database.h"
#include "platform/data/SqlCommand.h"
#include "platform/widgets/ReportErrors.h"

#include "ui_RestrictionPanel.h"

#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidgetItem>

namespace kodal::company {

namespace {

const int kDepartmentColumn = 0;
const int kVisibleColumn = 1;
// The tick of a department whose employees the user sees.
const QString kTick = QStringLiteral("\u2714");
// What the row of the employees without a department shows: an empty cell would look like a stray row.
const QString kNoDepartment = QStringLiteral("(no department)");

// The user's own database, held only while the page reads or writes, so other copies of the program on the
// same data directory are not kept out.
class OwnDatabase
{
public:
    explicit OwnDatabase(data::Database &database) : m_database(database) { m_database.open(); }
    ~OwnDatabase() { m_database.close(); }
    Q_DISABLE_COPY_MOVE(OwnDatabase)

private:
    data::Database &m_database;
};

} // namespace

RestrictionPanel::RestrictionPanel(std::function<int()> administeredUserId, const QString &appKey,
                                   QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::RestrictionPanel>()),
      m_database(std::make_unique<data::Database>()), m_administeredUserId(std::move(administeredUserId)),
      m_appKey(appKey)
{
    m_ui->setupUi(this);
    m_database->setObjectName(QStringLiteral("KodalRestriction"));
    m_database->setDatabaseName(QStringLiteral("KodalRestriction"));
    m_database->setAliasName(QStringLiteral("Kodal"));
    // The tick column is as wide as its heading; the names take the rest, so the page needs no scroll bar.
    QHeaderView *header = m_ui->DBGrid1->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setSectionResizeMode(kDepartmentColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(kVisibleColumn, QHeaderView::ResizeToContents);
    connect(m_ui->DBGrid1, &QTableWidget::cellClicked, this, &RestrictionPanel::toggle);
    m_ui->DBGrid1->installEventFilter(this);
}

RestrictionPanel::~RestrictionPanel() = default;

void RestrictionPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    load();
}

void RestrictionPanel::hideEvent(QHideEvent *event)
{
    save();
    QWidget::hideEvent(event);
}

void RestrictionPanel::load()
{
    m_loaded = false;
    m_ui->DBGrid1->setRowCount(0);
    m_ui->dbUserName->clear();
    m_builtIn = false;
    m_loadedUser = m_administeredUserId ? m_administeredUserId() : 0;
    QStringList departments;
    widgets::reportErrors(this, [&] {
        const OwnDatabase use(*m_database);
        m_loadedText = restriction::stored(*m_database, m_loadedUser, m_appKey);
        departments = restriction::departments(*m_database);
        const QList<QVariantHash> users = data::SqlCommand::rows(
            *m_database, QStringLiteral("SELECT USERCS_NAME, IS_BUILTIN FROM Ucs_users WHERE USER_ID = ?"),
            {m_loadedUser});
        const QVariantHash user = users.value(0);
        m_ui->dbUserName->setText(user.value(QStringLiteral("USERCS_NAME")).toString());
        m_builtIn = user.value(QStringLiteral("IS_BUILTIN")).toInt() != 0;
        m_loaded = true;
    });
    // The built-in administrator sees every employee whatever is stored, so the page shows that and takes no
    // ticks: a restriction kept for that account would have no effect.
    m_ui->lblBuiltIn->setVisible(m_loaded && m_builtIn);
    m_ui->DBGrid1->setEnabled(m_loaded && !m_builtIn);
    if (!m_loaded)
        return;
    m_ui->DBGrid1->setRowCount(int(departments.size()));
    for (int row = 0; row < departments.size(); ++row) {
        auto *name = new QTableWidgetItem(departments[row].isEmpty() ? kNoDepartment : departments[row]);
        name->setData(Qt::UserRole, departments[row]);
        if (departments[row].isEmpty()) {
            QFont font = name->font();
            font.setItalic(true);
            name->setFont(font);
        }
        m_ui->DBGrid1->setItem(row, kDepartmentColumn, name);
        auto *mark = new QTableWidgetItem;
        mark->setTextAlignment(Qt::AlignCenter);
        m_ui->DBGrid1->setItem(row, kVisibleColumn, mark);
        setVisibleMark(row, m_builtIn || !restriction::hides(m_loadedText, departments[row]));
    }
}

void RestrictionPanel::save()
{
    // Nothing to write for a page that could not load, or for another user than the one loaded.
    if (!m_loaded || m_loadedUser == 0 || m_builtIn)
        return;
    QStringList hidden;
    for (int row = 0; row < m_ui->DBGrid1->rowCount(); ++row) {
        if (!isMarkedVisible(row))
            hidden << m_ui->DBGrid1->item(row, kDepartmentColumn)->data(Qt::UserRole).toString();
    }
    const QString text = restriction::text(hidden);
    if (text == m_loadedText)
        return;
    widgets::reportErrors(this, [&] {
        const OwnDatabase use(*m_database);
        restriction::store(*m_database, m_loadedUser, m_appKey, text);
        m_loadedText = text;
    });
}

bool RestrictionPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Without this the ticks could be changed only with the mouse.
    if (watched == m_ui->DBGrid1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier && m_ui->DBGrid1->currentRow() >= 0) {
        toggle(m_ui->DBGrid1->currentRow(), kVisibleColumn);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void RestrictionPanel::toggle(int row, int column)
{
    if (column == kVisibleColumn && !m_builtIn)
        setVisibleMark(row, !isMarkedVisible(row));
}

void RestrictionPanel::setVisibleMark(int row, bool visible)
{
    QTableWidgetItem *mark = m_ui->DBGrid1->item(row, kVisibleColumn);
    mark->setData(Qt::UserRole, visible);
    mark->setText(visible ? kTick : QString());
}

bool RestrictionPanel::isMarkedVisible(int row) const
{
    return m_ui->DBGrid1->item(row, kVisibleColumn)->data(Qt::UserRole).toBool();
}

} // namespace kodal::company
