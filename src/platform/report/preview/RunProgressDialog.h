#pragma once

#include "platform/report/engine/RunControl.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

#include <memory>

namespace kodal::ui {
class OrdinaryCursor;
class WaitCursor;
} // namespace kodal::ui

namespace kodal::report {

namespace Ui {
class RunProgressDialog;
}

// The progress of one report run (generating, printing, writing a file) with a Cancel button, for runs made
// on the user-interface thread. Make it before the run and give its control() to the engine and the data
// provider: as the run reports, the window comes up (after a moment, so a short run shows nothing), says
// which page is being made, and lets the program's windows paint. It is application modal, so nothing else
// can be started while the run goes on. Cancel, Esc, its close box and a close request to the window that
// started the run (`owner`) all cancel the run; the owner then stays open, with everything the user had in
// it. The wait cursor stands over the windows until the window comes up, and is lifted while it is up.
class RunProgressDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RunProgressDialog)

public:
    // `caption` names the work ("Print Preview", "Print", "Export").
    RunProgressDialog(QWidget *owner, const QString &caption);
    ~RunProgressDialog() override;

    RunControl &control() { return m_control; }
    // Takes the window down before the run's outcome is told (an error box); the object may then go.
    void finish();

    // How long a run goes before the window comes up.
    static constexpr int showAfterMs = 400;

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(const RunProgress &progress);
    void showProgress(const RunProgress &progress);
    void cancelRun();

    std::unique_ptr<Ui::RunProgressDialog> m_ui;
    RunControl m_control;
    QPointer<QWidget> m_owner;
    QElapsedTimer m_started;
    std::unique_ptr<ui::WaitCursor> m_waitCursor;         // until the window comes up
    std::unique_ptr<ui::OrdinaryCursor> m_ordinaryCursor; // while the window is up, it can be clicked
};

} // namespace kodal::report
