#pragma once

#include "platform/data/EventHandlers.h"

#include "platform/widgets/BoundControl.h"

#include <QDate>
#include <QLineEdit>

#include <functional>

class QAction;
class QCalendarWidget;

namespace kodal::widgets {

// A date entry bound to a date field, typed as M/d/yyyy (2/14/2001), with a drop-down calendar (the button,
// Alt+Down or F4). It may be left empty, which stores NULL. Taking the focus by the keyboard or from code
// selects its date, so typing replaces it; a key that cannot go in is refused with the bad-date message. The
// typed text is stored when the user leaves the entry; a text that is not a date raises the bad-date event
// and stays in the entry, unstored. Without a data field the entry keeps its own date, which the window reads
// through date(); it is editable like a bound one and may be emptied.
class DBDateEdit : public QLineEdit, public BoundControl
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DBDateEdit)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)

public:
    // The bad-date event: the entry, the text the user typed, and whether the handler dealt with it. When no
    // handler sets `handled`, the entry beeps, shows "<text> is not a valid date." and takes the focus back.
    // Told of a typed text that is not a date; a handler that deals with it sets `handled`, and the entry
    // says nothing itself. Handlers run in the order they were added, until one has handled it.
    using BadDateHandlers = data::EventHandlers<DBDateEdit &, const QString & /*typedText*/, bool & /*handled*/>;

    explicit DBDateEdit(QWidget *parent = nullptr);

    // The date of the entry's text; invalid when the text is empty or not a date.
    QDate date() const { return parseDate(text()); }
    // Whether the user typed text that is not stored yet.
    bool isTextPending() const { return m_pending; }
    // Stores the typed text now (a window about to close calls it for the focused entry). An empty text
    // stores NULL. A text that is not a date raises the bad-date event and returns false.
    bool commitText();

    // Opens the drop-down calendar on the entry's date (today when it has none).
    void showCalendar();

    // M/d/yyyy with a four-digit year; anything else is an invalid date.
    static QDate parseDate(const QString &text);
    static QString formatDate(const QDate &date);

    BadDateHandlers &badDate() { return m_badDate; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // A field set or cleared changes whether the entry keeps its own date.
    void bindingChanged() override { updateReadOnly(); }

private:
    bool isFree() const { return dataField().isEmpty(); }
    // Whether a typed character can go into the entry (a date character, and room for it).
    bool fits(QChar c) const;
    // Refuses a key with the bad-date message naming the text it would have made.
    void refuseKey(QChar c);
    BadDateHandlers m_badDate;
    void showFieldValue();
    void updateReadOnly();
    void reportBadDate();
    void calendarPicked(const QDate &date);

    QAction *m_dropDown;
    QCalendarWidget *m_calendar = nullptr;
    bool m_pending = false;
    bool m_lateReport = false; // a report waits for the focus to settle
};

} // namespace kodal::widgets
