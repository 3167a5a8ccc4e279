#pragma once

#include <QDialog>

class QLineEdit;

namespace kodal::widgets {

// A one-line question: a caption, a prompt and an entry that starts with a default text.
class InputBox : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InputBox)

public:
    InputBox(const QString &caption, const QString &prompt, const QString &defaultValue, int maxLength,
             QWidget *parent = nullptr);

    QString value() const;

    // Asks and returns the answer; Cancel returns the default text.
    static QString ask(const QString &caption, const QString &prompt, const QString &defaultValue,
                       int maxLength, QWidget *parent = nullptr);

private:
    QLineEdit *m_edit = nullptr;
};

} // namespace kodal::widgets
