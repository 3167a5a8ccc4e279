#include "datatools/export/ExportProgressDialog.h"

#include "ui_ExportProgressDialog.h"

#include <QEvent>

namespace kodal::datatools {

ExportProgressDialog::ExportProgressDialog(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ExportProgressDialog>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The status names the target file, whose path can be longer than the window is wide: the window keeps
    // its size and the path is shortened in its middle, whole in the tool tip.
    m_ui->lbStatus->setSizePolicy(QSizePolicy::Ignored, m_ui->lbStatus->sizePolicy().verticalPolicy());
    m_ui->lbStatus->installEventFilter(this);
    connect(m_ui->CancelButton, &QPushButton::clicked, this, [this] { m_cancelPressed = true; });
}

ExportProgressDialog::~ExportProgressDialog() = default;

void ExportProgressDialog::setStatus(const QString &text)
{
    m_status = text;
    showStatus();
}

bool ExportProgressDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->lbStatus && event->type() == QEvent::Resize)
        showStatus();
    return QDialog::eventFilter(watched, event);
}

void ExportProgressDialog::showStatus()
{
    QLabel *label = m_ui->lbStatus;
    const QString shown =
        label->fontMetrics().elidedText(m_status, Qt::ElideMiddle, label->contentsRect().width());
    label->setText(shown);
    label->setToolTip(shown == m_status ? QString() : m_status);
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
