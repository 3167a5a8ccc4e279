#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class AboutDialog;
}

namespace kodal::app {

// The about window (component AboutBox): the program's name and release.
class AboutDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutDialog)

public:
    explicit AboutDialog(QWidget *parent = nullptr);
    ~AboutDialog() override;

    // "Release 0.1", from the build.
    static QString releaseText();

private:
    std::unique_ptr<Ui::AboutDialog> m_ui;
};

} // namespace kodal::app
