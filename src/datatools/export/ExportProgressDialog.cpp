#include "datatools/export/ExportProgressDialog.h"

#include "ui_ExportProgressDialog.h"

namespace kodal::datatools {

ExportProgressDialog::ExportProgressDialog(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ExportProgressDialog>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    connect(m_ui->CancelButton, &QPushButton::clicked, this, [this] { m_cancelPressed = true; });
}

ExportProgressDialog::~ExportProgressDialog() = default;

void ExportProgressDialog::setStatus(const QString &text)
{
    m_ui->lbStatus->setText(text);
}

void ExportProgressDialog::setProgressRange(int minimum, int maximum)
{
    m_ui->gaProgress->setRange(minimum, std::max(minimum, maximum));
    m_ui->gaProgress->setValue(minimum);
}

void ExportProgressDialog::stepProgress()
{
    m_ui->gaProgress->setValue(m_ui->gaProgress->value() + 1);
}

void ExportProgressDialog::setCancelVisible(bool visible)
{
    m_ui->CancelButton->setVisible(visible);
}

} // namespace kodal::datatools
