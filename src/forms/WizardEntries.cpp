// The wizard pattern's entries: mandatory entries and the enabling rule, the focus on each page and back
// after Help or a "No", date errors and new pick-list values, and renamable labels.
#include "forms/WizardBase.h"

#include "forms/FormRoutines.h"
#include "forms/MainCommands.h"
#include "forms/PickLists.h"
#include "forms/UserLabels.h"
#include "platform/data/DataSource.h"
#include "platform/widgets/DBDateEdit.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/FormNavigator.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/PendingEntries.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace kodal::forms {

namespace {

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

// Whether the Tab key can stop at a widget.
bool takesTab(const QWidget *w)
{
    return w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->isHidden();
}

// The first control of a page in tab order. The form's tab order moves each control to follow the one
// before it, so the first control of a page sits in the focus chain ahead of the page itself, with the
// last controls of the page before: the first is the control met first after one outside the page.
QWidget *firstEntryOf(QWidget *page, QWidget *outside)
{
    bool afterOutside = true;
    for (QWidget *w = outside->nextInFocusChain(); w && w != outside; w = w->nextInFocusChain()) {
        if (!takesTab(w))
            continue;
        if (!page->isAncestorOf(w)) {
            afterOutside = true;
            continue;
        }
        if (afterOutside && w->isVisibleTo(page))
            return w;
        afterOutside = false;
    }
    return nullptr;
}

} // namespace

void WizardBase::followFocus(QWidget *old, QWidget *now)
{
    // The control last entered gets the focus back after Help and after "No" to the close question.
    if (now && isAncestorOf(now) && !qobject_cast<QPushButton *>(now))
        m_remembered = now;
    // A pick-list box hands its new value on only once the focus has settled, perhaps back in the box
    // after "No" to the close question: whether the user left it for Cancel or Help is noted now.
    const auto isSkip = [this](const QWidget *w) { return w && (w == m_cancel || w == m_help); };
    if (isSkip(now) && old && isAncestorOf(old))
        m_leftForSkip = focusTarget(old);
    else if (!isSkip(now) && !isSkip(old))
        m_leftForSkip = nullptr;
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
                m_newValues.hold(box, lookupTable(), text);
        });
        connect(box, &widgets::DBLookupCombo::listWanted, this, [this, box] { filterLookups(box, lookupTable()); });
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

void WizardBase::focusFirstEntry()
{
    QWidget *page = m_pages->currentPage();
    if (page == m_finished) {
        if (m_addAnother->isEnabled())
            m_addAnother->setFocus();
        return;
    }
    if (QWidget *first = firstEntryOf(page, m_back))
        focusTarget(first)->setFocus(Qt::TabFocusReason);
}

void WizardBase::focusRemembered()
{
    if (m_remembered && m_remembered->isEnabled() && m_remembered->isVisible())
        m_remembered->setFocus();
}

bool WizardBase::leaveEntry()
{
    // Every entry stores what was typed first; a date that is no date is told now, before the wizard moves,
    // and keeps the focus and the page.
    if (!widgets::commitPendingEntries(*this))
        return false;
    QWidget *focus = focusWidget();
    if (!focus || focus == m_next || !isAncestorOf(focus))
        return true;
    m_next->setFocus(Qt::OtherFocusReason);
    return !focus->hasFocus() && !qobject_cast<widgets::DBDateEdit *>(focusWidget());
}

void WizardBase::renameLabel(QLabel *label)
{
    QString text;
    editFieldLabel(label, text, m_commands->userSecurity());
}

bool WizardBase::eventFilter(QObject *watched, QEvent *event)
{
    // A lookup box lists its own pick list while it has the focus. Coming back from its open list it keeps
    // it: reading the list again then would drop the row the user just picked.
    if (event->type() == QEvent::FocusIn) {
        if (auto *box = qobject_cast<widgets::DBLookupCombo *>(watched);
            box && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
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
