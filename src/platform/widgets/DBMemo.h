#pragma once

#include "platform/widgets/BoundControl.h"

#include <QLineEdit>

namespace kodal::widgets {

// A memo pop-up bound to a memo field: a read-only one-line summary of the text (its first line) with a
// button that opens a modal editor (also a double-click, Alt+Down or F4, or typing: the editor opens with the
// typed character after the text). OK in the editor puts the dataset
// into edit and stores the text (an empty text stores NULL); Cancel changes nothing. While the field or
// dataset cannot be modified the editor only shows the text.
class DBMemo : public QLineEdit, public BoundControl
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DBMemo)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)

public:
    explicit DBMemo(QWidget *parent = nullptr);

    // The whole text of the field.
    QString memoText() const;
    // Opens the modal editor; returns whether a changed text was stored.
    bool openEditor();

    // The one line shown for a text: its first line.
    static QString summaryOf(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // Opens the editor on the field's text followed by `typed`; returns whether a changed text was stored.
    bool editText(const QString &typed);
    void showFieldValue();
};

} // namespace kodal::widgets
