// The wizard pattern's window: its parts, the pages, Back, Next and Finished, the save and the close
// question. The entries are handled in WizardEntries.cpp.
#include "forms/WizardBase.h"

#include "forms/FormRoutines.h"
#include "forms/MainCommands.h"
#include "forms/UserLabels.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Dataset.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/WaitCursor.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/FormBinder.h"
#include "platform/widgets/FormNavigator.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/PendingEntries.h"
#include "platform/widgets/ReportErrors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>

namespace kodal::forms {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

namespace {

// Starts with a line break so the notice sits below the key violation's own wording when both are
// shown.
const QString kDuplicate = QStringLiteral("\r\nThis record already exists and cannot be applied.");

} // namespace

WizardBase::WizardBase(QWidget *parent) : QDialog(parent)
{
    setModal(true);
    widgets::FormNavigator::install(this);
    // The follower runs for the window's whole life: both the control to give the focus back to
    // and the entry left for Cancel or Help are taken from focus changes.
    m_focusFollower = connect(qApp, &QApplication::focusChanged, this, &WizardBase::followFocus);
}

WizardBase::~WizardBase()
{
    // The controls go after this part of the window: the focus moving off them is no longer followed.
    disconnect(m_focusFollower);
}

// Searches all descendants by object name. A missing part is noted in faults and null is returned,
// so set-up can gather every lack before it throws once.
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
    // Each check only appends to faults. The single throw comes after all of them, so a broken
    // form reports every fault at once and nothing is connected before the form passes.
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
        // A null Cancel or Help has already been noted by part, so only buttons that exist are
        // checked for the skip tag.
        if (skip && !widgets::FormNavigator::isSkipButton(skip))
            faults.append(QStringLiteral("%1: %2 is no skip button (tag %3).")
                              .arg(objectName(), skip->objectName())
                              .arg(widgets::FormNavigator::SkipButtonTag));
    }
    if (controls.size() == 1) {
        m_pages = controls.first();
        // The control knows the pages only once it has taken them, so adoptPages must run before
        // the tsFinished check; with three pages tsFinished must be at index 2.
        adoptPages();
        if (m_finished && m_pages->indexOf(m_finished) != m_pages->count() - 1)
            faults.append(QStringLiteral("%1: tsFinished is not the last page.").arg(objectName()));
    }
    if (!findChildren<widgets::DBLookupCombo *>().isEmpty() && !lookupTable())
        faults.append(QStringLiteral("%1: has lookup boxes but no pick-list table.").arg(objectName()));
    if (!faults.isEmpty())
        throw widgets::FormBindingError(faults.join(u'\n'));

    // Past the throw every part exists, so the members are used from here on without null checks.
    m_pages->setTabBarShown(false);
    setFixedSize(Width, Height);
    connect(m_next, &QAbstractButton::clicked, this, &WizardBase::next);
    connect(m_back, &QAbstractButton::clicked, this, &WizardBase::back);
    connect(m_cancel, &QAbstractButton::clicked, this, &WizardBase::reject);
    connect(m_help, &QAbstractButton::clicked, this, &WizardBase::showHelp);
    connectEntries();
    markRequiredLabels(this);
    // Without the main window's commands, captions are neither loaded here nor saved in done, and
    // no label is watched.
    if (m_commands) {
        loadLabelCaptions(this);
        for (QLabel *label : findChildren<QLabel *>()) {
            // A mouse release on a watched label opens the rename through eventFilter.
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
        // The control's own tab bar and page stack are passed over, as are pages it already holds,
        // so a second run adds nothing.
        if (!page || page == m_pages->tabBar() || qobject_cast<QStackedWidget *>(page) ||
            m_pages->indexOf(page) >= 0)
            continue;
        m_pages->addPage(page, page->windowTitle());
    }
}

void WizardBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A hidden window that is shown again gets another show event, and m_started keeps the first
    // row from being created twice.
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
    // Cleared only once the row exists, so values that createRecord writes do not reach
    // entryChanged as the user's typing.
    m_loading = false;
    // Entries the row came with (a hire fills the names from the applicant) count as filled.
    updateButtons();
    updateCaption();
}

void WizardBase::updateCaption()
{
    const int page = m_pages->currentIndex();
    // currentIndex is zero-based. On the second of four pages the title reads "Add Records [Page 2
    // of 4]".
    setWindowTitle(QStringLiteral("Add Records [Page %1 of %2]").arg(page + 1).arg(m_pages->count()));
    m_heading->setText(headingPrefix() + m_pages->tabText(page));
    if (QLabel *name = nameLabel())
        name->setText(recordName());
    m_next->setText(m_pages->currentPage() == m_finished ? QStringLiteral("&Finished")
                                                         : QStringLiteral("&Next >"));
}

bool WizardBase::checkPage(QWidget *)
{
    return true;
}

void WizardBase::next()
{
    // Pending entries are committed first, and a bad date keeps both the page and the focus.
    if (!leaveEntry())
        return;
    QWidget *page = m_pages->currentPage();
    if (page == m_finished) {
        finish();
        return;
    }
    // If the page's check or the move fails, the wizard stays put and the buttons are left as they
    // were.
    if (!checkPage(page) || !m_pages->selectNextPage(true))
        return;
    updateButtons();
    pageEntered(m_pages->currentPage());
    focusFirstEntry();
    updateCaption();
}

void WizardBase::back()
{
    // Back commits pending entries but runs no checkPage, so a page is never checked when left
    // backwards.
    if (!widgets::commitPendingEntries(*this) || !m_pages->selectNextPage(false))
        return;
    updateButtons();
    // Set after updateButtons, overriding its mandatory rule on the page reached.
    m_next->setEnabled(true);
    pageEntered(m_pages->currentPage());
    if (m_focusNextAfterBack)
        m_next->setFocus();
    updateCaption();
}

WizardBase::SaveResult WizardBase::saveRecord()
{
    try {
        // deriveFields sits inside the try, so an Abort or database error it raises also ends as a
        // refusal.
        deriveFields();
        dataset().post();
        return SaveResult::Saved;
    } catch (const data::Abort &) {
        return SaveResult::Refused;
    } catch (const data::DatabaseError &error) {
        // A key violation returns KeyRefused, and finish then turns to the page of the key entry.
        if (error.isKeyViolation())
            return refuseDuplicate();
        Messages::show(error.message(), MessageType::Error, MessageButton::Ok, this);
        return SaveResult::Refused;
    }
}

WizardBase::SaveResult WizardBase::refuseDuplicate()
{
    Messages::show(kDuplicate, duplicateMessageType(), MessageButton::Ok, this);
    return SaveResult::KeyRefused;
}

void WizardBase::finish()
{
    SaveResult result = SaveResult::Refused;
    {
        const ui::WaitCursor wait;
        // The wait cursor lasts only for the save and is gone before the switch moves pages,
        // starts a row or closes the window.
        result = saveRecord();
    }
    switch (result) {
    case SaveResult::Saved:
        ++m_saved;
        // Pick-list values typed for this row are stored only once it has been saved;
        // discardRecord drops them otherwise.
        m_newValues.store(lookupTable());
        if (startAnother())
            startRecord();
        else
            accept();
        return;
    case SaveResult::KeyRefused:
        // The page and focus go to the entry holding the key, so the user can change the duplicate
        // value.
        showPageOf(keyEntry());
        return;
    case SaveResult::Refused:
        updateCaption();
        return;
    }
}

void WizardBase::showPageOf(QWidget *entry)
{
    // A null entry skips the loop: the current page stays, while the buttons and caption are still
    // refreshed.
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
    // A disabled box counts as unticked even when it is checked.
    return m_addAnother->isEnabled() && m_addAnother->isChecked();
}

bool WizardBase::hasUnsavedRecord() const
{
    // Only a row still in insert state counts as unsaved.
    return dataset().state() == data::Dataset::State::Insert;
}

void WizardBase::discardRecord()
{
    // Held values are dropped before the row is cancelled, so values typed for an abandoned row
    // never reach the pick list.
    m_newValues.drop();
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
    // After "No", the focus goes back to the control last entered, as the question box took it
    // away.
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
    // Accept and reject both end in done, so renamed captions are saved however the window closes.
    if (m_commands)
        saveLabelCaptions(this, m_commands);
    QDialog::done(result);
}

void WizardBase::showHelp()
{
    ui::Desktop::showHelp(helpContext(), this);
    focusRemembered();
}

} // namespace kodal::forms
