#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace kodal::widgets {

// The modal editor of a memo pop-up: a multi-line text with OK and Cancel.
class MemoEditorDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MemoEditorDialog)

public:
    MemoEditorDialog(const QString &caption, const QString &text, bool readOnly, QWidget *parent = nullptr);

    // The text as the user left it.
    QString text() const;

private:
    QPlainTextEdit *m_editor;
};

} // namespace kodal::widgets
