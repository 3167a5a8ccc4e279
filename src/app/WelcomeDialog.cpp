#include "app/WelcomeDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kodal::app {

WelcomeDialog::WelcomeDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PromptDlg"));
    setWindowTitle(QStringLiteral("Welcome to Kodal!"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto *text = new QLabel(QStringLiteral("After this message dialog you will be prompted for a username and\n"
                                           "password to open the Kodal program.  The username and password\n"
                                           "is \"gadwil\" (without the quotes) for both fields.\n\n"
                                           "Thank you for evaluating the Kodal HRIS system!"),
                            this);
    text->setObjectName(QStringLiteral("lblMessage"));
    m_check = new QCheckBox(QStringLiteral("Don't display this prompt again."), this);
    m_check->setObjectName(QStringLiteral("chkDontShow"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(text, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_check);
    layout->addWidget(buttons);
    setFixedSize(sizeHint());
}

bool WelcomeDialog::dontShowAgain() const
{
    return m_check->isChecked();
}

} // namespace kodal::app
