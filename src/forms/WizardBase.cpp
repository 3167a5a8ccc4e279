#include "forms/WizardBase.h"

#include "forms/FormRoutines.h"
#include "forms/MainCommands.h"
#include "forms/PickLists.h"
#include "forms/UserLabels.h"
#include "platform/data/DataSource.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Dataset.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/WaitCursor.h"
#include "platform/widgets/DBDateEdit.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/FormBinder.h"
#include "platform/widgets/FormNavigator.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/ReportErrors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>

namespace kodal::forms {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

namespace {

const QString kDuplicate = QStringLiteral("\r\nThis record already exists and cannot be applied.");

QString entryText(const QWidget *entry)
{
    if (auto *line = qobject_cast<const QLineEdit *>(entry))
        return line->text();
    if (auto *box = qobject_cast<const QComboBox *>(entry))
        return box->currentText();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(entry))
        return plain->toPlainText();
    if (auto *rich = qobject_cast<const QTextEdit *>(entry))
        return rich->toPlainText();
    return {};
}

bool isMandatory(const QWidget *entry)
{
    return entry->property(WizardBase::MandatoryProperty).toBool();
}

// The control that takes the focus for a widget of the focus chain: an editable box's own line edit
// stands for the box.
QWidget *focusTarget(QWidget *widget)
{
    if (auto *box = qobject_cast<QComboBox *>(widget->parentWidget()))
        return box;
    return widget;
}

} // namespace

WizardBase::WizardBase(QWidget *parent) : QDialog(parent)
{
    setModal(true);
    widgets::FormNavigator::install(this);
    // The control last entered gets the focus back after Help and after "No" to the close question.
    m_focusFollower = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (now && isAncestorOf(now) && !qobject_cast<QPushButton *>(now))
            m_remembered = now;
        // A pick-list box hands its new value on only once the focus has settled, perhaps back in the box
        // after "No" to the close question: whether the user left it for Cancel or Help is noted now.
        const auto isSkip = [this](const QWidget *w) { return w && (w == m_cancel || w == m_help); };
        if (isSkip(now) && old && isAncestorOf(old))
            m_leftForSkip = focusTarget(old);
        else if (!isSkip(now) && !isSkip(old))
            m_leftForSkip = nullptr;
    });
}

WizardBase::~WizardBase()
{
    // The controls go after this part of the window: the focus moving off them is no longer followed.
    disconnect(m_focusFollower);
}

template <class T> T *WizardBase::part(const char *name, QStringList &faults)
{
    T *found = findChild<T *>(QLatin1String(name));
    if (!found)
        faults.append(QStringLiteral("%1: no %2.").arg(objectName(), QLatin1String(name)));
    return found;
}

void WizardBase::setUpWizard(MainCommands *commands)
{
    m_commands = commands;
    QStringList faults;
    const QList<widgets::PageControl *> controls = findChildren<widgets::PageControl *>();
    if (controls.size() != 1)
        faults.append(QStringLiteral("%1: a wizard has exactly one page control.").arg(objectName()));
    m_back = part<QAbstractButton>("BackBtn", faults);
    m_next = part<QAbstractButton>("NextBtn", faults);
    m_cancel = part<QAbstractButton>("CancelBtn", faults);
    m_help = part<QAbstractButton>("HelpBtn", faults);
    m_heading = part<QLabel>("lblWizardHeading", faults);
    m_addAnother = part<QCheckBox>("chkAddAnotherRecord", faults);
    m_finished = part<QWidget>("tsFinished", faults);
    for (QAbstractButton *skip : {m_cancel, m_help}) {
        if (skip && !widgets::FormNavigator::isSkipButton(skip))
            faults.append(QStringLiteral("%1: %2 is no skip button (tag %3).")
                              .arg(objectName(), skip->objectName())
                              .arg(widgets::FormNavigator::SkipButtonTag));
    }
    if (controls.size() == 1) {
        m_pages = controls.first();
        adoptPages();
        if (m_finished && m_pages->indexOf(m_finished) != m_pages->count() - 1)
            faults.append(QStringLiteral("%1: tsFinished is not the last page.").arg(objectName()));
    }
    if (!findChildren<widgets::DBLookupCombo *>().isEmpty() && !lookupTable())
        faults.append(QStringLiteral("%1: has lookup boxes but no pick-list table.").arg(objectName()));
    if (!faults.isEmpty())
        throw widgets::FormBindingError(faults.join(u'\n'));

    m_pages->setTabBarShown(false);
    setFixedSize(Width, Height);
    connect(m_next, &QAbstractButton::clicked, this, &WizardBase::next);
    connect(m_back, &QAbstractButton::clicked, this, &WizardBase::back);
    connect(m_cancel, &QAbstractButton::clicked, this, &WizardBase::reject);
    connect(m_help, &QAbstractButton::clicked, this, &WizardBase::showHelp);
    connectEntries();
    if (m_commands) {
        loadLabelCaptions(this);
        for (QLabel *label : findChildren<QLabel *>()) {
            if (label->property("tag").toInt() == widgets::FormNavigator::SkipButtonTag)
                label->installEventFilter(this);
        }
    }
}

void WizardBase::adoptPages()
{
    // The form creates the pages inside the control; the control takes them in the form's order.
    const QObjectList children = m_pages->children();
    for (QObject *child : children) {
        auto *page = qobject_cast<QWidget *>(child);
        if (!page || page == m_pages->tabBar() || qobject_cast<QStackedWidget *>(page) ||
            m_pages->indexOf(page) >= 0)
            continue;
        m_pages->addPage(page, page->windowTitle());
    }
}

void WizardBase::connectEntries()
{
    for (QWidget *entry : findChildren<QWidget *>()) {
        if (!isMandatory(entry))
            continue;
        if (auto *line = qobject_cast<QLineEdit *>(entry))
            connect(line, &QLineEdit::textChanged, this, [this, entry] { entryChanged(entry); });
        else if (auto *box = qobject_cast<QComboBox *>(entry))
            connect(box, &QComboBox::currentTextChanged, this, [this, entry] { entryChanged(entry); });
    }
    for (auto *edit : findChildren<widgets::DBDateEdit *>()) {
        edit->badDate().add([this](widgets::DBDateEdit &e, const QString &, bool &handled) {
            // Leaving through Cancel or Help: the half-typed date is dropped without a word.
            if (isLeaving())
                handled = true;
            else
                reportBadDate(&e, handled);
        });
    }
    for (auto *box : findChildren<widgets::DBLookupCombo *>()) {
        // A box over another list (the locations) adds nothing to the pick lists.
        if (!listsPickList(box))
            continue;
        connect(box, &widgets::DBLookupCombo::newValueTyped, this, [this, box](const QString &text) {
            const bool leftForSkip = m_leftForSkip == box;
            m_leftForSkip = nullptr;
            if (!leftForSkip && !isLeaving())
                addLookupItem(box, lookupTable(), text);
        });
        box->installEventFilter(this);
    }
}

bool WizardBase::listsPickList(const widgets::DBLookupCombo *box) const
{
    return box->listSource() && box->listSource()->dataset() == lookupTable();
}

bool WizardBase::isLeaving() const
{
    return isSkipButtonFocused(m_cancel) || isSkipButtonFocused(m_help);
}

void WizardBase::entryChanged(QWidget *entry)
{
    // Values written by code (defaults, a row being started) do not count as the user's change.
    if (m_loading || !entry->hasFocus())
        return;
    updateButtons();
}

void WizardBase::updateButtons()
{
    if (m_loading)
        return;
    QWidget *page = m_pages->currentPage();
    bool any = false;
    bool filled = true;
    for (QWidget *entry : page->findChildren<QWidget *>()) {
        if (!isMandatory(entry))
            continue;
        any = true;
        filled = filled && !entryText(entry).trimmed().isEmpty();
    }
    // A page without mandatory entries keeps Next as it is.
    if (any)
        m_next->setEnabled(filled);
    m_back->setEnabled(m_pages->currentIndex() > 0);
}

void WizardBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    startRecord();
}

void WizardBase::createRecord()
{
    dataset().append();
}

void WizardBase::startRecord()
{
    m_pages->setCurrentIndex(0);
    m_next->setEnabled(false);
    m_back->setEnabled(false);
    if (!widgets::reportErrors(this, [this] { createRecord(); })) {
        // Without a row there is nothing to build: the window goes as it came.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    focusFirstEntry();
    m_loading = false;
    updateCaption();
}

void WizardBase::updateCaption()
{
    const int page = m_pages->currentIndex();
    setWindowTitle(QStringLiteral("Add Records [Page %1 of %2]").arg(page + 1).arg(m_pages->count()));
    m_heading->setText(headingPrefix() + m_pages->tabText(page));
    if (QLabel *name = nameLabel())
        name->setText(recordName());
    m_next->setText(m_pages->currentPage() == m_finished ? QStringLiteral("&Finished")
                                                         : QStringLiteral("&Next >"));
}

void WizardBase::focusFirstEntry()
{
    QWidget *page = m_pages->currentPage();
    if (page == m_finished) {
        if (m_addAnother->isEnabled())
            m_addAnother->setFocus();
        return;
    }
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) ||
            !w->isVisibleTo(page))
            continue;
        focusTarget(w)->setFocus(Qt::TabFocusReason);
        return;
    }
}

void WizardBase::focusRemembered()
{
    if (m_remembered && m_remembered->isEnabled() && m_remembered->isVisible())
        m_remembered->setFocus();
}

bool WizardBase::leaveEntry()
{
    // The entry being left stores what was typed first; a date that is no date keeps the focus and the page.
    QWidget *focus = focusWidget();
    if (!focus || focus == m_next || !isAncestorOf(focus))
        return true;
    m_next->setFocus(Qt::OtherFocusReason);
    return !focus->hasFocus() && !qobject_cast<widgets::DBDateEdit *>(focusWidget());
}

bool WizardBase::checkPage(QWidget *)
{
    return true;
}

void WizardBase::next()
{
    if (!leaveEntry())
        return;
    QWidget *page = m_pages->currentPage();
    if (page == m_finished) {
        finish();
        return;
    }
    if (!checkPage(page) || !m_pages->selectNextPage(true))
        return;
    updateButtons();
    pageEntered(m_pages->currentPage());
    focusFirstEntry();
    updateCaption();
}

void WizardBase::back()
{
    if (!m_pages->selectNextPage(false))
        return;
    updateButtons();
    m_next->setEnabled(true);
    pageEntered(m_pages->currentPage());
    if (m_focusNextAfterBack)
        m_next->setFocus();
    updateCaption();
}

WizardBase::SaveResult WizardBase::saveRecord()
{
    try {
        deriveFields();
        dataset().post();
        return SaveResult::Saved;
    } catch (const data::Abort &) {
        return SaveResult::Refused;
    } catch (const data::DatabaseError &error) {
        if (error.isKeyViolation()) {
            Messages::show(kDuplicate, duplicateMessageType(), MessageButton::Ok, this);
            return SaveResult::KeyRefused;
        }
        Messages::show(error.message(), MessageType::Error, MessageButton::Ok, this);
        return SaveResult::Refused;
    }
}

void WizardBase::finish()
{
    SaveResult result = SaveResult::Refused;
    {
        const ui::WaitCursor wait;
        result = saveRecord();
    }
    switch (result) {
    case SaveResult::Saved:
        ++m_saved;
        if (startAnother())
            startRecord();
        else
            accept();
        return;
    case SaveResult::KeyRefused:
        showPageOf(keyEntry());
        return;
    case SaveResult::Refused:
        updateCaption();
        return;
    }
}

void WizardBase::showPageOf(QWidget *entry)
{
    for (int i = 0; entry && i < m_pages->count(); ++i) {
        if (m_pages->page(i)->isAncestorOf(entry))
            m_pages->setCurrentIndex(i);
    }
    m_back->setEnabled(m_pages->currentIndex() > 0);
    m_next->setEnabled(true);
    pageEntered(m_pages->currentPage());
    updateCaption();
    if (entry)
        entry->setFocus();
}

bool WizardBase::startAnother() const
{
    return m_addAnother->isEnabled() && m_addAnother->isChecked();
}

bool WizardBase::hasUnsavedRecord() const
{
    return dataset().state() == data::Dataset::State::Insert;
}

void WizardBase::discardRecord()
{
    if (dataset().isEditing())
        dataset().cancel();
}

bool WizardBase::mayClose()
{
    if (!hasUnsavedRecord())
        return true;
    if (Messages::show(QStringLiteral("Cancel New Record?"), MessageType::Confirmation,
                       MessageButton::Yes | MessageButton::No, this) == MessageButton::Yes) {
        discardRecord();
        return true;
    }
    focusRemembered();
    return false;
}

void WizardBase::reject()
{
    // Esc, Cancel and the close box all come here.
    if (mayClose())
        QDialog::reject();
}

void WizardBase::done(int result)
{
    if (m_commands)
        saveLabelCaptions(this, m_commands);
    QDialog::done(result);
}

void WizardBase::renameLabel(QLabel *label)
{
    QString text;
    editFieldLabel(label, text, m_commands->userSecurity());
}

void WizardBase::showHelp()
{
    ui::Desktop::showHelp(helpContext(), this);
    focusRemembered();
}

bool WizardBase::eventFilter(QObject *watched, QEvent *event)
{
    // A lookup box lists its own pick list while it has the focus.
    if (event->type() == QEvent::FocusIn) {
        if (auto *box = qobject_cast<widgets::DBLookupCombo *>(watched))
            filterLookups(box, lookupTable());
    } else if (event->type() == QEvent::MouseButtonRelease && m_commands) {
        if (auto *label = qobject_cast<QLabel *>(watched)) {
            renameLabel(label);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kodal::forms
