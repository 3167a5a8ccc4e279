/*
 * Edits the tLookups rows behind the program's pick lists in one grid and two entries, with the
 * base form running New, Apply, Cancel and closing through the overrides here. showEvent lifts any
 * filter so that every list shows. updateStates lets the list box work only while a row is being
 * inserted. apply requires a chosen list and a non-blank value, and refuses a value its list
 * already holds, before handing the row to the base's applyDataset.
 */
#include "company/ListsMaintenanceWindow.h"

#include "ui_ListsMaintenanceWindow.h"

#include "company/PickListNames.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/data/Field.h"
#include "platform/data/SqlCommand.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/FormBinder.h"

namespace kodal::company {

namespace {

// Shown by refuse both for an unchosen list and for a blank value.
const QString kRequired = QStringLiteral("Field Value Required.");

// One grid column bound to a tLookups field by name, with its heading and width in pixels.
widgets::GridColumn column(const char *field, const char *heading, int width)
{
    widgets::GridColumn c;
    c.fieldName = QLatin1String(field);
    c.heading = QLatin1String(heading);
    c.width = width;
    return c;
}

} // namespace

ListsMaintenanceWindow::ListsMaintenanceWindow(employees::EmployeeDataModule &module, QWidget *parent)
    : forms::EditFormBase(parent), m_ui(std::make_unique<Ui::ListsMaintenanceWindow>()), m_module(module)
{
    m_ui->setupUi(this);
    // The form's name, not the base's: messages, tests and settings know the window by it.
    setObjectName(QStringLiteral("frmLists"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_ui->nbkLists->addPage(m_ui->tsGeneral, m_ui->tsGeneral->windowTitle());
    m_ui->FieldName->addItems(pickListNames());
    // No list is chosen at first; apply refuses an insert until the user picks one.
    m_ui->FieldName->setCurrentIndex(-1);
    m_ui->grdLists->setColumns(
        {column("ItemLink", "Field Name", 250), column("ItemName", "List Item Name", 300)});
    widgets::FormBinder(module).bind(*this);
    // Typing passes the value entry as sender to the base's updateStates, which sees the edit
    // begin.
    connect(m_ui->ListItemName, &QLineEdit::textEdited, this, [this] { updateStates(m_ui->ListItemName); });
    // Help returns the focus to the value entry, but only while it can take it.
    connect(m_ui->HelpBtn, &QPushButton::clicked, this, [this] {
        if (m_ui->ListItemName->isEnabled())
            m_ui->ListItemName->setFocus();
    });
    setUpForm();
    setCloseQuestion(QStringLiteral("\r\nSave current changes before exiting?"), true);
}

ListsMaintenanceWindow::~ListsMaintenanceWindow() = default;

QList<data::Dataset *> ListsMaintenanceWindow::editDatasets() const
{
    return {m_module.tLookups};
}

data::Database *ListsMaintenanceWindow::database() const
{
    return m_module.Database1;
}

QWidget *ListsMaintenanceWindow::keyControl(data::Dataset &) const
{
    return m_ui->ListItemName;
}

void ListsMaintenanceWindow::showEvent(QShowEvent *event)
{
    // Every value of every list: the filter a lookup box set is lifted (the next box that lists values sets
    // its own again).
    data::Table &lookups = *m_module.tLookups;
    lookups.setFiltered(false);
    lookups.setFilter(QString());
    EditFormBase::showEvent(event);
    resize(544, 375);
    updateStates();
    // With no rows and no row being inserted the value entry is disabled, so New gets the focus.
    if (!m_ui->ListItemName->isEnabled())
        m_ui->NewBtn->setFocus();
}

void ListsMaintenanceWindow::updateStates(QObject *sender)
{
    EditFormBase::updateStates(sender);
    const data::Table &lookups = *m_module.tLookups;
    const bool inserting = lookups.state() == data::Dataset::State::Insert;
    const bool hasRows = lookups.isActive() && !lookups.isEmpty();
    m_ui->lblFieldName->setEnabled(inserting);
    m_ui->FieldName->setEnabled(inserting);
    // A list is chosen for a new value only; a disabled box keeps no choice that a later New would take.
    if (!inserting)
        m_ui->FieldName->setCurrentIndex(-1);
    m_ui->lblListItemName->setEnabled(hasRows || inserting);
    m_ui->ListItemName->setEnabled(hasRows || inserting);
    // The grid is locked while a row is edited or inserted, so the current row cannot move off a
    // pending change.
    m_ui->grdLists->setEnabled(hasRows && !lookups.isEditing());
}

void ListsMaintenanceWindow::addRecord()
{
    // After the append, updateStates enables the list box, which gets the focus because a new
    // value needs a list first.
    m_module.tLookups->append();
    updateStates();
    m_ui->FieldName->setFocus();
}

void ListsMaintenanceWindow::cancelEdits()
{
    // After the base cancels, the focus goes where typing can go on, or to New when there is no
    // row left to type in.
    EditFormBase::cancelEdits();
    if (m_ui->ListItemName->isEnabled())
        m_ui->ListItemName->setFocus();
    else
        m_ui->NewBtn->setFocus();
}

// Beeps, shows the note, puts the focus on the entry at fault, and always returns false.
bool ListsMaintenanceWindow::refuse(QWidget *entry, const QString &note)
{
    ui::Messages::beep();
    ui::Messages::note(note, this);
    entry->setFocus();
    return false;
}

// Reads the list's stored values from the database, not from the dataset. The list name is matched
// without case by LOWER, and each value is compared without case. When editing, the row's own
// stored name is skipped, so "full time" can become "Full Time".
bool ListsMaintenanceWindow::listHoldsOther(const QString &list, const QString &value) const
{
    const data::Table &lookups = *m_module.tLookups;
    const bool editing = lookups.state() == data::Dataset::State::Edit;
    const QString oldName = lookups.fieldByName(u"ItemName")->oldValue().toString();
    const auto rows = data::SqlCommand::rows(
        *m_module.Database1, QStringLiteral("SELECT ItemName FROM Lookups WHERE LOWER(ItemLink) = LOWER(?)"),
        {list});
    for (const QVariantHash &row : rows) {
        const QString name = row.value(QStringLiteral("ItemName")).toString();
        // The row being corrected may change its own case.
        if (editing && name == oldName)
            continue;
        if (name.compare(value, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void ListsMaintenanceWindow::apply()
{
    // Cleared first so that each early return leaves the window unapplied; when nothing is being
    // edited, apply counts as done.
    setApplied(false);
    data::Table &lookups = *m_module.tLookups;
    if (!lookups.isEditing()) {
        setApplied(true);
        return;
    }
    const bool inserting = lookups.state() == data::Dataset::State::Insert;
    if (inserting && m_ui->FieldName->currentIndex() < 0) {
        refuse(m_ui->FieldName, kRequired);
        return;
    }
    // Trimmed, so a value of only spaces counts as blank and "  Part " is stored as "Part".
    const QString value = m_ui->ListItemName->text().trimmed();
    if (value.isEmpty()) {
        refuse(m_ui->ListItemName, kRequired);
        return;
    }
    // On insert the list comes from the box. On edit it comes from the row, because the box is
    // disabled and cleared then.
    const QString list =
        inserting ? m_ui->FieldName->currentText() : lookups.fieldByName(u"ItemLink")->asString();
    if (listHoldsOther(list, value)) {
        refuse(m_ui->ListItemName,
               QStringLiteral("The list %1 already holds the value \"%2\".").arg(list, value));
        return;
    }
    lookups.fieldByName(u"ItemName")->setValue(value);
    // ItemLink is written only on insert, so an edit never moves a value to another list.
    if (inserting)
        lookups.fieldByName(u"ItemLink")->setValue(list);
    // The base stores the row; updateStates then re-enables the grid and disables the list box.
    applyDataset(lookups);
    updateStates();
}

} // namespace kodal::company
