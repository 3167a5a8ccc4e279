#include "forms/EditFormBase.h"

#include "forms/PickLists.h"
#include "forms/FormRoutines.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/data/Database.h"
#include "platform/data/Dataset.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DBDateEdit.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/FormNavigator.h"
#include "platform/widgets/PageControl.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace kodal::forms {

using employees::dmMaster;

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

namespace {

const QString kDuplicate = QStringLiteral("\r\nThis record already exists and cannot be applied.");

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, int tag)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setProperty("tag", tag);
    b->setFixedSize(75, 25);
    return b;
}

} // namespace

EditFormBase::EditFormBase(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBaseModel"));
    setWindowTitle(QStringLiteral("frmBaseModel"));
    btnHelp = makeButton(this, "btnHelp", QStringLiteral("&Help"), 10);
    btnDelete = makeButton(this, "btnDelete", QStringLiteral("&Delete"), 10);
    btnAdd = makeButton(this, "btnAdd", QStringLiteral("&Add"), 10);
    btnApply = makeButton(this, "btnApply", QStringLiteral("&Apply"), 0);
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("&Cancel"), 10);
    btnClose = makeButton(this, "btnClose", QStringLiteral("Cl&ose"), 0);
    btnApply->setEnabled(false);
    btnCancel->setEnabled(false);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnHelp, btnDelete, btnAdd})
        buttons->addWidget(b);
    buttons->addStretch(1);
    for (QPushButton *b : {btnApply, btnCancel, btnClose})
        buttons->addWidget(b);
    m_body = new QVBoxLayout;
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_body, 1);
    layout->addLayout(buttons);
    setTabOrder(btnApply, btnCancel);
    setTabOrder(btnCancel, btnClose);
    setTabOrder(btnClose, btnHelp);
    setTabOrder(btnHelp, btnDelete);
    setTabOrder(btnDelete, btnAdd);

    connect(btnHelp, &QPushButton::clicked, this, [this] { ui::Desktop::showHelp(helpContext(), this); });
    connect(btnDelete, &QPushButton::clicked, this, &EditFormBase::btnDeleteClick);
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(btnApply, &QPushButton::clicked, this, [this] { ApplyClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &EditFormBase::btnCancelClick);
    connect(btnClose, &QPushButton::clicked, this, &EditFormBase::btnCloseClick);
    widgets::FormNavigator::install(this);
}

EditFormBase::~EditFormBase() = default;

void EditFormBase::bindEntries()
{
    for (auto *edit : findChildren<widgets::DBDateEdit *>()) {
        edit->onBadDate = [this](widgets::DBDateEdit &e, const QString &text, bool &handled) {
            FDateBadDate(e, text, handled);
        };
    }
    for (auto *box : findChildren<widgets::DBLookupCombo *>()) {
        box->onNewValue = [this](widgets::DBLookupCombo &b, const QString &text) { DBIncLookupComboNewRecord(b, text); };
        box->installEventFilter(this);
    }
    for (auto *pages : findChildren<widgets::PageControl *>())
        pages->onChanging = [this](int from, int to) { return NotebookOnChanging(from, to); };
    for (auto *grid : findChildren<widgets::DataGrid *>())
        grid->installEventFilter(this);
    for (data::Dataset *ds : editDatasets())
        connect(ds, &data::Dataset::stateChanged, this, [this] { SetFormFunctions(); });
}

QList<data::Dataset *> EditFormBase::editDatasets() const
{
    return dmMaster ? dmMaster->Database1->openDatasets() : QList<data::Dataset *>();
}

bool EditFormBase::isEditing() const
{
    if (IsAnyDatasetEditing())
        return true;
    const QList<data::Dataset *> own = editDatasets();
    return std::any_of(own.cbegin(), own.cend(), [](const data::Dataset *ds) { return ds->isEditing(); });
}

void EditFormBase::SetFormFunctions(QObject *)
{
    const bool editing = isEditing();
    btnApply->setEnabled(editing);
    btnCancel->setEnabled(editing);
    btnClose->setEnabled(!editing);
    btnAdd->setEnabled(!editing);
    btnDelete->setEnabled(!editing);
}

bool EditFormBase::ExecuteApply(data::Dataset &dataset)
{
    m_applied = false;
    try {
        dataset.post();
    } catch (const data::DatabaseError &e) {
        // The row stays in edit with what the user typed, so it can be corrected.
        Messages::show(e.isKeyViolation() ? kDuplicate : e.message(), MessageType::Error, MessageButton::Ok, this, true);
        showKeyControl(dataset);
        return false;
    } catch (const data::Abort &) {
        return false;
    }
    m_applied = true;
    SetFormFunctions();
    return true;
}

void EditFormBase::ApplyClick()
{
    m_applied = true;
    for (data::Dataset *ds : editDatasets()) {
        if (ds->isEditing() && !ExecuteApply(*ds)) {
            m_applied = false;
            return;
        }
    }
    SetFormFunctions();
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

void EditFormBase::btnCancelClick()
{
    for (data::Dataset *ds : editDatasets()) {
        if (ds->isEditing())
            ds->cancel();
    }
    SetFormFunctions();
}

void EditFormBase::btnCloseClick()
{
    close();
}

void EditFormBase::btnDeleteClick()
{
    if (Messages::show(QStringLiteral("Record deletions are permanent.\r\nDo you wish to continue?"),
                       MessageType::Confirmation, MessageButton::Ok | MessageButton::Cancel, this) == MessageButton::Ok)
        DeleteRecords();
}

bool EditFormBase::NotebookOnChanging(int, int)
{
    if (m_loading || !IsAnyDatasetEditing())
        return true;
    switch (Messages::show(QStringLiteral("Save current changes?"), MessageType::Confirmation,
                           MessageButton::Yes | MessageButton::No | MessageButton::Cancel, this)) {
    case MessageButton::Yes:
        ApplyClick();
        return m_applied;
    case MessageButton::No:
        btnCancelClick();
        return true;
    default:
        return false;
    }
}

void EditFormBase::FDateBadDate(widgets::DBDateEdit &edit, const QString &, bool &handled)
{
    btnApply->setEnabled(false);
    if (IsSkipButtonFocused(btnCancel) || IsSkipButtonFocused(btnHelp)) {
        handled = true;
        return;
    }
    ReportBadDate(&edit, handled);
}

void EditFormBase::DBIncLookupComboNewRecord(widgets::DBLookupCombo &box, const QString &text)
{
    if (IsSkipButtonFocused(btnCancel) || !dmMaster)
        return;
    AddLookupItem(&box, dmMaster->tLookups, text);
}

bool EditFormBase::FormCloseQuery()
{
    // A date being typed is checked before the question: a bad one is reported now.
    if (auto *date = qobject_cast<widgets::DBDateEdit *>(focusWidget()))
        date->commitText();
    if (!isEditing())
        return true;
    switch (Messages::show(QStringLiteral("Save current changes?"), MessageType::Confirmation,
                           MessageButton::Yes | MessageButton::No | MessageButton::Cancel, this)) {
    case MessageButton::Yes:
        ApplyClick();
        // Never closes over an edit that was not stored.
        return m_applied && !isEditing();
    case MessageButton::No:
        btnCancelClick();
        return !isEditing();
    default:
        return false;
    }
}

void EditFormBase::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void EditFormBase::reject()
{
    // Esc is the Close button.
    if (FormCloseQuery())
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
        // ControlOnEnter: a lookup box lists its own pick list.
        if (auto *box = qobject_cast<widgets::DBLookupCombo *>(watched))
            FilterLookups(box);
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        if (auto *grid = qobject_cast<widgets::DataGrid *>(watched)) {
            DeleteSelectedRows(grid);
            SetFormFunctions(grid);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kodal::forms
