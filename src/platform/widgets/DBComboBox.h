#pragma once

#include "platform/widgets/BoundControl.h"

#include <QComboBox>

namespace kodal::widgets {

// The common part of the data-aware combo boxes (fixed list, lookup list, record search): an editable box
// bound to a field of a data source, with incremental search (typing completes the text to the first list
// item that begins with it, ignoring case, and selects the completed rest so that typing on replaces it) and
// an entry limit (the field's size unless set). What typing and picking do with the field, and what happens
// when the user leaves the box, each kind of box decides.
class DBComboBox : public QComboBox, public BoundControl
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DBComboBox)
    // The fixed, lookup and record-search boxes share these.
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(int entryLimit READ entryLimit WRITE setEntryLimit)

public:
    // The most characters that can be typed; 0 (the default) means the field's size.
    int entryLimit() const { return m_entryLimit; }
    void setEntryLimit(int limit);
    // Whether the user typed text that the box has not acted on yet (it does when the user leaves it).
    bool isTextPending() const { return m_pending; }
    // Acts on that text now, as leaving the box would, including what leaving would do a moment later (a
    // new pick-list value). For a command that the keyboard runs while the focus stays in the box: Apply by
    // its shortcut, the save question's Yes.
    virtual void commitPending();

    // Opens the list on the item the text names.
    void showPopup() override;

protected:
    explicit DBComboBox(QWidget *parent);

    // Whether the box takes user changes now (default: the field can be modified).
    virtual bool acceptsChanges() const;
    // Before a user change: whether it may happen (default: puts the dataset into edit).
    virtual bool beginChange();
    // Whether list row `row` is the value the box stands for already, so picking it changes nothing
    // (default: its text is the field's text).
    virtual bool isCurrentValue(int row) const;
    // The text that completes a typed prefix, or empty for none (default: the first list item that begins
    // with it, ignoring case).
    virtual QString completionFor(const QString &typed);
    // The user left the box after typing `text`.
    virtual void commitTyped(const QString &text) = 0;
    // The user picked a row of the list.
    virtual void commitPicked(int row) = 0;
    // Shows the value the box stands for (default: the field's text); clears the pending text.
    virtual void showFieldValue();

    // The row of the list item equal to a text, ignoring case; -1 for none.
    int findItem(const QString &text) const;
    // Stores a text into the field (putting the dataset into edit) and shows it. False when refused.
    bool storeText(const QString &text);
    // Shows a text in the box without acting on it.
    void showText(const QString &text);
    // Installs the list model; the box's text stays as it is when the list changes.
    void useModel(QAbstractItemModel *model);

    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void updateEntryRules();
    void userEdited(const QString &text);
    void completeTyped(const QString &typed);
    void picked(int row);
    void saveText();
    void restoreText();

    int m_entryLimit = 0;
    bool m_pending = false;
    bool m_completeNext = false;
    bool m_leaving = false;
    QString m_savedText;
    int m_savedCursor = 0;
    int m_savedSelectionStart = -1;
    int m_savedSelectionLength = 0;
};

} // namespace kodal::widgets
