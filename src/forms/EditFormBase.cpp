#include "forms/EditFormBase.h"

#include "forms/FormRoutines.h"
#include "forms/PickLists.h"
#include "platform/data/DataSource.h"
#include "platform/data/Database.h"
#include "platform/data/Dataset.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DBDateEdit.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/FormBinder.h"
#include "platform/widgets/FormNavigator.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/PendingEntries.h"
#include "platform/widgets/ReportErrors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

namespace kodal::forms {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;
using Role = EditFormBase::Role;

namespace {

const QString kDuplicate = QStringLiteral("\r\nThis record already exists and cannot be applied.");

// Whether a lookup box lists a pick list of the lookup table, rather than the rows of another table (the
// company's property items): only those are filtered to their list and take typed values into it.
bool listsPickList(const widgets::DBLookupCombo &box, const data::Dataset *lookups)
{
    const data::DataSource *source = box.listSource();
    return !source || source->dataset() == lookups;
}

constexpr std::array kRoles{Role::Apply, Role::Cancel, Role::Close, Role::Help, Role::Add, Role::Delete};

bool isOptional(Role role)
{
    return role == Role::Add || role == Role::Delete;
}

QString describe(const QObject &object)
{
    const QString name = object.objectName();
    return name.isEmpty() ? QString::fromLatin1(object.metaObject()->className()) : name;
}

} // namespace

QString EditFormBase::roleName(Role role)
{
    switch (role) {
    case Role::Apply:
        return QStringLiteral("apply");
    case Role::Cancel:
        return QStringLiteral("cancel");
    case Role::Close:
        return QStringLiteral("close");
    case Role::Help:
        return QStringLiteral("help");
    case Role::Add:
        return QStringLiteral("add");
    case Role::Delete:
        return QStringLiteral("delete");
    }
    return {};
}

EditFormBase::EditFormBase(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBaseModel"));
    widgets::FormNavigator::install(this);
}

EditFormBase::~EditFormBase()
{
    // Datasets the window owns close as its children go, after this part of it is gone: their state
    // changes must not reach updateStates then.
    for (const QMetaObject::Connection &c : std::as_const(m_datasetConnections))
        disconnect(c);
}

void EditFormBase::findButtons(QStringList &faults)
{
    const auto fault = [&](const QString &what) {
        faults.append(QStringLiteral("%1: %2.").arg(describe(*this), what));
    };
    for (QAbstractButton *b : findChildren<QAbstractButton *>()) {
        const QVariant value = b->property(RoleProperty);
        if (!value.isValid())
            continue;
        const QString name = value.toString();
        const auto role =
            std::find_if(kRoles.cbegin(), kRoles.cend(), [&](Role r) { return roleName(r) == name; });
        if (role == kRoles.cend()) {
            fault(QStringLiteral("%1 names the unknown role \"%2\"").arg(describe(*b), name));
            continue;
        }
        QAbstractButton *&slot = m_buttons.at(std::size_t(*role));
        if (slot)
            fault(QStringLiteral("%1 and %2 both have the role \"%3\"")
                      .arg(describe(*slot), describe(*b), name));
        else
            slot = b;
    }
    for (Role role : kRoles) {
        if (!button(role) && !isOptional(role))
            fault(QStringLiteral("no button has the role \"%1\"").arg(roleName(role)));
    }
    // Leaving through Cancel or Help passes over date errors and new pick-list values only when they are
    // skip buttons.
    for (Role role : {Role::Cancel, Role::Help}) {
        if (QAbstractButton *b = button(role); b && !widgets::FormNavigator::isSkipButton(b))
            fault(QStringLiteral("%1 has the role \"%2\" but is no skip button (tag %3)")
                      .arg(describe(*b), roleName(role))
                      .arg(widgets::FormNavigator::SkipButtonTag));
    }
}

void EditFormBase::connectButtons()
{
    connect(button(Role::Apply), &QAbstractButton::clicked, this, &EditFormBase::applyTyped);
    connect(button(Role::Cancel), &QAbstractButton::clicked, this, &EditFormBase::discardEdits);
    connect(button(Role::Close), &QAbstractButton::clicked, this, &QWidget::close);
    connect(button(Role::Help), &QAbstractButton::clicked, this,
            [this] { ui::Desktop::showHelp(helpContext(), this); });
    if (QAbstractButton *add = button(Role::Add))
        connect(add, &QAbstractButton::clicked, this, [this] {
            if (commitTypedText())
                addRecord();
        });
    if (QAbstractButton *del = button(Role::Delete))
        connect(del, &QAbstractButton::clicked, this, &EditFormBase::confirmDelete);
}

void EditFormBase::setUpForm()
{
    QStringList faults;
    findButtons(faults);
    const QList<widgets::DBLookupCombo *> boxes = findChildren<widgets::DBLookupCombo *>();
    if (!boxes.isEmpty() && !lookupTable())
        faults.append(QStringLiteral("%1: has lookup boxes but no pick-list table.").arg(describe(*this)));
    if (!faults.isEmpty()) {
        m_buttons.fill(nullptr);
        throw widgets::FormBindingError(faults.join(u'\n'));
    }
    connectButtons();
    hookControls(*this);
    markRequiredLabels(this);
    for (data::Dataset *ds : editDatasets())
        m_datasetConnections.append(
            connect(ds, &data::Dataset::stateChanged, this, [this] { updateStates(); }));
    updateStates();
}

void EditFormBase::setUpPart(QWidget &part)
{
    if (!part.findChildren<widgets::DBLookupCombo *>().isEmpty() && !lookupTable())
        throw widgets::FormBindingError(
            QStringLiteral("%1: has lookup boxes but no pick-list table.").arg(describe(part)));
    hookControls(part);
    markRequiredLabels(&part);
}

void EditFormBase::hookControls(QWidget &part)
{
    for (auto *edit : part.findChildren<widgets::DBDateEdit *>()) {
        edit->badDate().add([this](widgets::DBDateEdit &e, const QString &text, bool &handled) {
            handleBadDate(e, text, handled);
        });
        // A bad date disabled Apply: a date typed right, or none, gives it back at once.
        connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString &text) {
            if (text.trimmed().isEmpty() || edit->date().isValid())
                updateStates(edit);
        });
    }
    for (auto *box : part.findChildren<widgets::DBLookupCombo *>()) {
        connect(box, &widgets::DBLookupCombo::newValueTyped, this,
                [this, box](const QString &text) { addPickListValue(*box, text); });
        connect(box, &widgets::DBLookupCombo::listWanted, this, [this, box] {
            if (listsPickList(*box, lookupTable()))
                filterLookups(box, lookupTable());
        });
        box->installEventFilter(this);
    }
    for (auto *pages : part.findChildren<widgets::PageControl *>()) {
        pages->changing().add([this, pages](int from, int to, bool &allow) {
            // Also where the pages ask nothing, the page being left hands over what was typed in it: a
            // date that is no date keeps the page.
            allow = commitTypedText() && (!asksOnPageChange(*pages, to) || allowPageChange(from, to));
        });
    }
    for (auto *grid : part.findChildren<widgets::DataGrid *>())
        grid->installEventFilter(this);
}

bool EditFormBase::isEditing() const
{
    if (isAnyDatasetEditing(database()))
        return true;
    const QList<data::Dataset *> own = editDatasets();
    return std::any_of(own.cbegin(), own.cend(), [](const data::Dataset *ds) { return ds->isEditing(); });
}

void EditFormBase::updateStates(QObject *)
{
    const bool editing = isEditing();
    for (Role role : {Role::Apply, Role::Cancel})
        if (QAbstractButton *b = button(role))
            b->setEnabled(editing);
    for (Role role : {Role::Close, Role::Add, Role::Delete})
        if (QAbstractButton *b = button(role))
            b->setEnabled(!editing);
}

bool EditFormBase::applyDataset(data::Dataset &dataset)
{
    m_applied = false;
    widgets::ErrorTelling telling;
    telling.text = [](const data::DatabaseError &e) { return e.isKeyViolation() ? kDuplicate : QString(); };
    telling.beep = true;
    // The row stays in edit with what the user typed, so it can be corrected.
    telling.afterwards = [&](const data::DatabaseError &) { showKeyControl(dataset); };
    const auto post = [&dataset] { dataset.post(); };
    if (!widgets::reportErrors(this, post, telling))
        return false;
    m_applied = true;
    updateStates();
    return true;
}

void EditFormBase::apply()
{
    m_applied = true;
    for (data::Dataset *ds : editDatasets()) {
        if (ds->isEditing() && !applyDataset(*ds)) {
            m_applied = false;
            return;
        }
    }
    updateStates();
}

QWidget *EditFormBase::keyControl(data::Dataset &) const
{
    return nullptr;
}

void EditFormBase::showKeyControl(data::Dataset &dataset)
{
    QWidget *key = keyControl(dataset);
    if (!key)
        return;
    // Bring the key's page forward without asking: nothing is left behind there.
    for (QWidget *w = key->parentWidget(); w && w != this; w = w->parentWidget()) {
        if (auto *pages = qobject_cast<widgets::PageControl *>(w)) {
            for (int i = 0; i < pages->count(); ++i) {
                if (pages->page(i)->isAncestorOf(key))
                    pages->setCurrentIndex(i);
            }
        }
    }
    key->setFocus();
}

void EditFormBase::cancelEdits()
{
    for (data::Dataset *ds : editDatasets()) {
        if (ds->isEditing())
            ds->cancel();
    }
    updateStates();
}

void EditFormBase::confirmDelete()
{
    if (Messages::show(QStringLiteral("Record deletions are permanent.\r\nDo you wish to continue?"),
                       MessageType::Confirmation, MessageButton::Ok | MessageButton::Cancel,
                       this) == MessageButton::Ok)
        deleteRecords();
}

void EditFormBase::deleteGridRows(widgets::DataGrid &grid)
{
    deleteSelectedRows(&grid, nullptr);
}

bool EditFormBase::asksOnPageChange(const widgets::PageControl &, int) const
{
    return true;
}

bool EditFormBase::allowPageChange(int, int)
{
    if (!commitTypedText())
        return false;
    if (m_loading || !isEditing())
        return true;
    switch (Messages::show(QStringLiteral("Save current changes?"), MessageType::Confirmation,
                           MessageButton::Yes | MessageButton::No | MessageButton::Cancel, this)) {
    case MessageButton::Yes:
        applyTyped();
        return m_applied;
    case MessageButton::No:
        discardEdits();
        return true;
    default:
        return false;
    }
}

void EditFormBase::handleBadDate(widgets::DBDateEdit &edit, const QString &, bool &handled)
{
    // Whether the user is leaving through Cancel or Help is read before Apply is disabled: a focused Apply
    // that is disabled hands the focus on to Cancel.
    const bool leaving = isSkipButtonFocused(button(Role::Cancel)) || isSkipButtonFocused(button(Role::Help));
    if (leaving)
        handled = true;
    else
        reportBadDate(&edit, handled);
    // Until the date is corrected (see hookControls).
    if (QAbstractButton *applyButton = button(Role::Apply))
        applyButton->setEnabled(false);
}

void EditFormBase::addPickListValue(widgets::DBLookupCombo &box, const QString &text)
{
    if (isSkipButtonFocused(button(Role::Cancel)) || !listsPickList(box, lookupTable()))
        return;
    m_newValues.hold(&box, lookupTable(), text);
}

void EditFormBase::discardEdits()
{
    m_newValues.drop();
    cancelEdits();
}

bool EditFormBase::commitTypedText()
{
    // A command run by its shortcut, or Yes to the save question, leaves the focus in the entry being
    // typed in: what it holds is stored (and a new pick-list value offered) before the command acts, not
    // after. A text that is not a date stops the command, with the bad-date message.
    return widgets::commitPendingEntries(*this);
}

void EditFormBase::applyTyped()
{
    if (!commitTypedText()) {
        m_applied = false;
        return;
    }
    apply();
    if (m_applied)
        m_newValues.store(lookupTable());
}

void EditFormBase::setCloseQuestion(const QString &text, bool beep)
{
    m_closeQuestion = text;
    m_beepOnCloseQuestion = beep;
}

bool EditFormBase::canClose()
{
    // What is being typed is stored before the question: a bad date is reported now.
    if (!commitTypedText())
        return false;
    if (!isEditing())
        return true;
    if (m_beepOnCloseQuestion)
        QApplication::beep();
    switch (Messages::show(m_closeQuestion, MessageType::Confirmation,
                           MessageButton::Yes | MessageButton::No | MessageButton::Cancel, this)) {
    case MessageButton::Yes:
        applyTyped();
        // Never closes over an edit that was not stored.
        return m_applied && !isEditing();
    case MessageButton::No:
        discardEdits();
        return !isEditing();
    default:
        return false;
    }
}

void EditFormBase::closeEvent(QCloseEvent *event)
{
    if (!canClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void EditFormBase::reject()
{
    // Esc is the Close button.
    if (canClose())
        QDialog::reject();
}

void EditFormBase::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_loading = false;
}

bool EditFormBase::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // A lookup box lists its own pick list while it has the focus. Coming back from its open list it
        // keeps it: reading the list again then would drop the row the user just picked.
        if (auto *box = qobject_cast<widgets::DBLookupCombo *>(watched);
            box && listsPickList(*box, lookupTable()) &&
            static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            filterLookups(box, lookupTable());
    } else if (event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        if (auto *grid = qobject_cast<widgets::DataGrid *>(watched)) {
            deleteGridRows(*grid);
            updateStates(grid);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kodal::forms
