#pragma once

#include <QDialog>

class QCheckBox;

namespace kodal::core {

// The welcome prompt shown before the first login until the user ticks "Don't display this prompt again.".
class TWelcomePrompt : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TWelcomePrompt)

public:
    explicit TWelcomePrompt(QWidget *parent = nullptr);

    bool dontShowAgain() const;

private:
    QCheckBox *m_check = nullptr;
};

} // namespace kodal::core
