#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class WelcomeDialog;
}

namespace kodal::app {

// The welcome prompt (component PromptDlg) shown before the first login until the user ticks "Don't
// display this prompt again.".
class WelcomeDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WelcomeDialog)

public:
    explicit WelcomeDialog(QWidget *parent = nullptr);
    ~WelcomeDialog() override;

    bool dontShowAgain() const;

private:
    std::unique_ptr<Ui::WelcomeDialog> m_ui;
};

} // namespace kodal::app
