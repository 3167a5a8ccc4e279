#pragma once

#include "platform/widgets/DBComboBox.h"

#include <functional>

namespace kodal::widgets {

class DatasetListModel;

// A combo box over a pick list kept in a dataset (the pick-list table filtered to one list), bound to a text
// field. Typing completes to the first list value that begins with the typed text, ignoring case. Leaving
// the box stores the value the text names, in the list's spelling; a text that names no value is stored as
// typed and raises the new-value event, whose handler may add it to the list.
class DBLookupCombo : public DBComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DBLookupCombo)
    // The list's source comes from the form's dynamic property "listSource" (FormBinder).
    Q_PROPERTY(QString listField READ listField WRITE setListField)
    Q_PROPERTY(bool listOnly READ isListOnly WRITE setListOnly)

public:
    // The new-value event: the box and the typed text that names no list value. It is raised once the focus
    // has settled after leaving the box, so the handler can see which button the user is leaving through.

    explicit DBLookupCombo(QWidget *parent = nullptr);

    data::DataSource *listSource() const;
    // The rows that make the list; the list follows the source (a new filter, a value added).
    void setListSource(data::DataSource *source);
    QString listField() const;
    // The field of the list rows that is shown and stored (default "ItemName").
    void setListField(const QString &fieldName);

    // Whether only list values are taken (a list kept in its own table, which typing cannot add to):
    // typing only searches the list, a key that would make a text no list value begins with is refused with
    // a beep (and so are the keys typed after it), pasting is refused, and a text left that names no value is dropped and the box shows the
    // field's value again. Default false.
    bool isListOnly() const { return m_listOnly; }
    void setListOnly(bool on);

    // Puts a text into the box and the field, putting the dataset into edit. False when refused.
    bool setValue(const QString &text);
    void commitPending() override;
    // Asks for the box's own list (listWanted) before opening it.
    void showPopup() override;

Q_SIGNALS:
    // A value the list lacks was typed and stored in the field (after the focus change is over).
    void newValueTyped(const QString &value);
    // The list is about to open: a list source that several boxes share is pointed at this box's list now,
    // as the focus may not have come into the box first (a click on its arrow from another window).
    void listWanted();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void commitTyped(const QString &text) override;
    void commitPicked(int row) override;

private:
    // Whether a key must be refused in a box that takes list values only.
    bool refusedInList(const QKeyEvent *event) const;
    void emitWaitingValue();

    DatasetListModel *m_list;
    bool m_listOnly = false;
    bool m_searchFailed = false; // a key of a list-only box found no value
    QString m_waitingValue; // a new value typed, announced once the focus change is over
};

} // namespace kodal::widgets
