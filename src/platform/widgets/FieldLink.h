#pragma once

#include "platform/widgets/SourceConnections.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace kodal::data {
class DataSource;
class Dataset;
class Field;
} // namespace kodal::data

namespace kodal::widgets {

// The tie between one data-aware control and one field of a data source's dataset. It follows the source's
// notifications and tells the control when to show the value again; it puts the dataset into edit before a
// user change and writes the change into the field, showing the engine's error when either is refused.
// The field is looked up by name each time, as reopening a dataset makes new field objects.
class FieldLink : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FieldLink)

public:
    // `control` owns the link and is the parent of any error box.
    explicit FieldLink(QWidget *control);

    data::DataSource *dataSource() const;
    // Binds to a source (none unbinds); the control shows the current row's value at once.
    void setDataSource(data::DataSource *source);
    const QString &fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name);

    // The source's dataset, or null.
    data::Dataset *dataset() const;
    // The bound field of the open dataset; null while unbound, closed, or the dataset has no such field.
    data::Field *field() const;
    // Whether the dataset is in edit or insert state.
    bool isEditing() const;
    // Whether user changes can reach the field: it exists, is not read-only, and its dataset can be modified.
    bool canModify() const;

    // Before a user change: puts the dataset into edit through the source (autoEdit). False when the change
    // must be refused: nothing bound, autoEdit off while browsing, or the dataset refused (its error shown).
    bool edit();
    // Writes a user's value into the field, putting the dataset into edit first. False, with the engine's
    // error shown, when the dataset or the field refuses it. The control is not told to show the value again.
    bool setValue(const QVariant &value);
    // As setValue, with the text parsed by the field's type (an empty text clears the field).
    bool setText(const QString &text);
    // After a text change that came without a key (the context menu): puts the dataset into edit now, unless
    // it is already. Editing an empty dataset appends a row, which empties the entry; the entry gets `text`
    // back. False when the dataset refused: the entry should show the field's value again.
    bool editForText(QLineEdit *entry, const QString &text);
    // Sets the most characters an entry takes: `limit` when above 0, else the bound text field's size, else
    // no limit of ours.
    void applyEntryLimit(QLineEdit *entry, int limit) const;
    // Runs a dataset action for the control (a move, a post): the engine's error is shown and a silent abort
    // passed over. Returns whether the action completed.
    bool run(const std::function<void()> &action);

    // Whether a key press changes an editor's text (typing, deleting, pasting, cutting, undoing).
    static bool isEditKey(const QKeyEvent *event);
    // Whether a key press asks to drop down a control's list or calendar (Alt+Down, F4).
    static bool isDropDownKey(const QKeyEvent *event);

Q_SIGNALS:
    // The field's value in the current row may have changed (another row, a reopened or cancelled dataset, a
    // value set by code): the control shows the value again.
    void dataChanged();
    // The dataset's state or row changed (opened, closed, editing, moved): the control updates its entry
    // rules (read-only, entry limit). Sent before dataChanged when both apply.
    void stateChanged();

private:
    void refresh();
    bool write(const std::function<void(data::Field &)> &assign);

    QWidget *m_control;
    SourceConnections m_source;
    QString m_fieldName;
    bool m_writing = false;
};

} // namespace kodal::widgets
