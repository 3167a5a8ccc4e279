#include "platform/widgets/DBDateEdit.h"

#include "platform/data/Field.h"
#include "platform/system/Clock.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/FieldLink.h"
#include "platform/widgets/StyleIcons.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace kodal::widgets {

using ui::Messages;

namespace {
const QString kDateFormat = QStringLiteral("M/d/yyyy");

bool isDateChar(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'/';
}
} // namespace

DBDateEdit::DBDateEdit(QWidget *parent) : QLineEdit(parent), BoundControl(this)
{
    setMaxLength(10);
    m_dropDown = addAction(standardIcon(*this, QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    m_dropDown->setToolTip(QStringLiteral("Calendar"));
    connect(m_dropDown, &QAction::triggered, this, &DBDateEdit::showCalendar);
    connect(link(), &FieldLink::dataChanged, this, &DBDateEdit::showFieldValue);
    connect(link(), &FieldLink::stateChanged, this, &DBDateEdit::updateReadOnly);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &edited) {
        // A change that came without a key (the context menu) edits the dataset now, or is taken back.
        if (!isFree() && !link()->editForText(this, edited)) {
            showFieldValue();
            return;
        }
        m_pending = true;
    });
    updateReadOnly();
}

QDate DBDateEdit::parseDate(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{4}$"));
    const QString t = text.trimmed();
    if (!shape.match(t).hasMatch())
        return {};
    return QDate::fromString(t, kDateFormat);
}

QString DBDateEdit::formatDate(const QDate &date)
{
    return date.isValid() ? date.toString(kDateFormat) : QString();
}

void DBDateEdit::updateReadOnly()
{
    setReadOnly(!isFree() && !link()->canModify());
    m_dropDown->setEnabled(!isReadOnly());
}

void DBDateEdit::showFieldValue()
{
    if (isFree())
        return;
    const data::Field *f = link()->field();
    const QString value = f ? formatDate(f->asDate()) : QString();
    m_pending = false;
    if (value != text())
        setText(value);
}

bool DBDateEdit::commitText()
{
    if (!m_pending)
        return true;
    const QDate d = parseDate(text());
    if (!text().trimmed().isEmpty() && !d.isValid()) {
        reportBadDate();
        return false;
    }
    if (!isFree() && !link()->setValue(d.isValid() ? QVariant(d) : QVariant()))
        return false;
    m_pending = false;
    if (formatDate(d) != text())
        setText(formatDate(d));
    return true;
}

void DBDateEdit::reportBadDate()
{
    m_lateReport = false;
    const QString typed = text();
    bool handled = false;
    m_badDate.runUntil([&handled] { return handled; }, *this, typed, handled);
    if (handled)
        return;
    Messages::show(typed + QStringLiteral(" is not a valid date."), ui::MessageType::Error,
                   ui::MessageButton::Ok, this, true);
    setFocus(Qt::OtherFocusReason);
}

void DBDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (FieldLink::isDropDownKey(event)) {
        showCalendar();
        event->accept();
        return;
    }
    if (isReadOnly() || !FieldLink::isEditKey(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (!isFree() && !link()->edit()) {
        QApplication::beep();
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool character = typed.size() == 1 && typed.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (character && !fits(typed.at(0))) {
        refuseKey(typed.at(0));
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool DBDateEdit::fits(QChar c) const
{
    return isDateChar(c) && (hasSelectedText() || text().size() < maxLength());
}

void DBDateEdit::refuseKey(QChar c)
{
    // Said, not swallowed: the user sees why the key did not go in.
    QString would = text();
    if (hasSelectedText())
        would.replace(selectionStart(), selectedText().size(), c);
    else
        would.insert(cursorPosition(), c);
    Messages::show(would + QStringLiteral(" is not a valid date."), ui::MessageType::Error, ui::MessageButton::Ok,
                   this, true);
}

void DBDateEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // A date that greets the user (a default, the stored one) is selected, so typing replaces it. Coming
    // back from the calendar or from another program keeps the cursor where it was.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason &&
        event->reason() != Qt::MouseFocusReason && !text().isEmpty())
        selectAll();
}

void DBDateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Opening the calendar or switching to another program is not leaving the entry.
    if (!m_pending || event->reason() == Qt::PopupFocusReason ||
        event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (text().trimmed().isEmpty() || parseDate(text()).isValid()) {
        commitText();
        return;
    }
    // The report may show a box and move the focus back: not in the middle of this focus change. By then
    // the focus has settled, so a handler can see which button the user is leaving through. A command that
    // the click runs first (Apply, Next) asks for the date itself and reports it; this report then stays
    // unsaid.
    m_lateReport = true;
    QTimer::singleShot(0, this, [this] {
        if (std::exchange(m_lateReport, false) && m_pending && !hasFocus())
            reportBadDate();
    });
}

void DBDateEdit::showCalendar()
{
    if (isReadOnly())
        return;
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        m_calendar->setWindowFlags(Qt::Popup);
        connect(m_calendar, &QCalendarWidget::clicked, this, &DBDateEdit::calendarPicked);
        connect(m_calendar, &QCalendarWidget::activated, this, &DBDateEdit::calendarPicked);
    }
    const QDate current = date();
    m_calendar->setSelectedDate(current.isValid() ? current : system::Clock::today());
    m_calendar->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        if (at.y() + m_calendar->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_calendar->height());
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - m_calendar->width())));
    }
    m_calendar->move(at);
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DBDateEdit::calendarPicked(const QDate &picked)
{
    if (!m_calendar->isVisible())
        return;
    m_calendar->hide();
    if (!isFree() && !link()->edit()) {
        QApplication::beep();
        return;
    }
    setText(formatDate(picked));
    m_pending = true;
    commitText();
}

} // namespace kodal::widgets
