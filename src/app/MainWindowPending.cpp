// The commands whose windows are still to come. Each is routed to openPendingWindow() by name, the one place
// where each window is opened as it is built; until then the command does nothing.
#include "app/MainWindow.h"

#include <QAction>

namespace kodal::app {

namespace {

const char *const kPendingWindows[] = {
    "mnuReports",
};

} // namespace

void MainWindow::bindPendingWindows()
{
    for (const char *name : kPendingWindows) {
        const QString command = QLatin1String(name);
        connect(action(command), &QAction::triggered, this, [this, command] { openPendingWindow(command); });
    }
}

void MainWindow::openPendingWindow(const QString &command)
{
    Q_UNUSED(command);
}

} // namespace kodal::app
