#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class InputBox;
}

namespace kodal::widgets {

// A one-line question: a caption, a prompt and an entry that starts with a default text.
class InputBox : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InputBox)

public:
    InputBox(const QString &caption, const QString &prompt, const QString &defaultValue, int maxLength,
             QWidget *parent = nullptr);
    ~InputBox() override;

    QString value() const;

    // Asks and returns the answer; Cancel returns the default text.
    static QString ask(const QString &caption, const QString &prompt, const QString &defaultValue,
                       int maxLength, QWidget *parent = nullptr);

private:
    std::unique_ptr<Ui::InputBox> m_ui;
};

} // namespace kodal::widgets
