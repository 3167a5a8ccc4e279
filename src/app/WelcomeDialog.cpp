#include "app/WelcomeDialog.h"

#include "ui_WelcomeDialog.h"

#include "platform/widgets/FormNavigator.h"

#include <QStyle>

namespace kodal::app {

WelcomeDialog::WelcomeDialog(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::WelcomeDialog>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The style's own information icon, at the size of a message box's.
    m_ui->imgIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    m_ui->btnOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, m_ui->btnOK));
    setFixedSize(sizeHint());
    // The prompt opens with the focus shown on its check box; Enter still answers OK, the default button.
    widgets::FormNavigator::showFocusFromTheStart(this);
    m_ui->chkDontShow->setFocus(Qt::ActiveWindowFocusReason);
}

WelcomeDialog::~WelcomeDialog() = default;

bool WelcomeDialog::dontShowAgain() const
{
    return m_ui->chkDontShow->isChecked();
}

} // namespace kodal::app
