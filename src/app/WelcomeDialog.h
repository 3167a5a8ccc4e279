#pragma once

#include <QDialog>

class QCheckBox;

namespace kodal::app {

// The welcome prompt shown before the first login until the user ticks "Don't display this prompt again.".
class WelcomeDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WelcomeDialog)

public:
    explicit WelcomeDialog(QWidget *parent = nullptr);

    bool dontShowAgain() const;

private:
    QCheckBox *m_check = nullptr;
};

} // namespace kodal::app
