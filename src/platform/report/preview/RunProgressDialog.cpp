#include "platform/report/preview/RunProgressDialog.h"

#include "platform/ui/WaitCursor.h"
#include "ui_RunProgressDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLocale>

namespace kodal::report {

RunProgressDialog::RunProgressDialog(QWidget *owner, const QString &caption)
    : QDialog(owner), m_ui(std::make_unique<Ui::RunProgressDialog>()),
      m_control([this](const RunProgress &progress) { watch(progress); }),
      m_owner(owner ? owner->window() : nullptr)
{
    m_ui->setupUi(this);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(sizeHint().expandedTo(QSize(340, 0)));
    connect(m_ui->CancelBtn, &QPushButton::clicked, this, &RunProgressDialog::cancelRun);
    m_ui->CancelBtn->setFocus(); // the only control: Esc, Space and Enter all reach it
    if (m_owner)
        m_owner->installEventFilter(this);
    m_waitCursor = std::make_unique<ui::WaitCursor>();
    m_started.start();
}

RunProgressDialog::~RunProgressDialog()
{
    if (m_owner)
        m_owner->removeEventFilter(this);
    finish();
}

void RunProgressDialog::finish()
{
    hide();
    m_ordinaryCursor.reset();
    m_waitCursor.reset();
}

// Called by the run every few tens of milliseconds. Until the window is up only what the program does by
// itself (painting, timers) is let through: a click meant for another window waits, and is refused then.
void RunProgressDialog::watch(const RunProgress &progress)
{
    if (!isVisible() && m_started.elapsed() >= showAfterMs) {
        m_waitCursor.reset();
        m_ordinaryCursor = std::make_unique<ui::OrdinaryCursor>();
        show();
        activateWindow();
    }
    if (isVisible())
        showProgress(progress);
    QCoreApplication::processEvents(isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

void RunProgressDialog::showProgress(const RunProgress &progress)
{
    if (m_control.isCancelled())
        return;
    const QLocale locale;
    QString text;
    if (progress.counting)
        text = tr("Counting the pages...");
    else if (progress.page == 0)
        text = tr("Reading the data...");
    else if (progress.pageCount > 0)
        text = tr("Page %1 of %2").arg(locale.toString(progress.page), locale.toString(progress.pageCount));
    else
        text = tr("Page %1").arg(locale.toString(progress.page));
    m_ui->StatusLabel->setText(text);
    // A bar that moves to and fro while the count is not known; filling up once it is.
    const int maximum = progress.counting ? 0 : progress.pageCount;
    if (m_ui->ProgressBar->maximum() != maximum)
        m_ui->ProgressBar->setRange(0, maximum);
    if (maximum > 0)
        m_ui->ProgressBar->setValue(qMin(progress.page, maximum));
}

void RunProgressDialog::cancelRun()
{
    if (m_control.isCancelled())
        return;
    m_control.cancel();
    m_ui->StatusLabel->setText(tr("Cancelling..."));
    m_ui->CancelBtn->setEnabled(false);
}

// Esc cancels the run; the window stays until the run has stopped.
void RunProgressDialog::reject()
{
    cancelRun();
}

void RunProgressDialog::closeEvent(QCloseEvent *event)
{
    cancelRun();
    event->ignore();
}

bool RunProgressDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_owner && event->type() == QEvent::Close) {
        cancelRun();
        event->ignore();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kodal::report
