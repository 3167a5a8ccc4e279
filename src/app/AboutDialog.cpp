/*
 * Builds the about box from its form, with a bold product name half again as large and the release
 * text from the build.
 */
#include "app/AboutDialog.h"

#include "ui_AboutDialog.h"

#include "platform/widgets/FormNavigator.h"

#include <QStyle>

namespace kodal::app {

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::AboutDialog>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_ui->ProgramIcon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    QFont name = m_ui->ProductName->font();
    name.setBold(true);
    name.setPointSizeF(name.pointSizeF() * 1.5);
    m_ui->ProductName->setFont(name);
    m_ui->Version->setText(releaseText());
    // Fixed at its laid-out size, after the font and text changes so that they are included.
    setFixedSize(sizeHint());
    // The box opens with the focus shown on OK, its one working control.
    widgets::FormNavigator::showFocusFromTheStart(this);
    m_ui->OKButton->setFocus(Qt::ActiveWindowFocusReason);
}

AboutDialog::~AboutDialog() = default;

QString AboutDialog::releaseText()
{
    // KODAL_VERSION is supplied by the build as a string literal.
    return QStringLiteral("Release ") + QLatin1String(KODAL_VERSION);
}

} // namespace kodal::app
