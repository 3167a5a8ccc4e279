/*
 * Drives the program's own main window through each list task and measures it. Every task begins
 * with logIn(), which builds the session context and the window and answers the login as the
 * built-in administrator. Most tasks then call openWindow(), showWindow() and settle() in that
 * order before their own step. A figure is either a QElapsedTimer's elapsed time or the longest
 * gap TickGaps saw, while a PaintWatcher on the grid's viewport marks when rows reached the
 * screen. Any message the window raised, recorded by the Messages test seam, makes the task throw
 * through checkNoMessage().
 */
#include "MainWindowRunner.h"

#include "PaintWatcher.h"
#include "TickGaps.h"

#include "app/ApplicationContext.h"
#include "app/EmployeeListPanel.h"
#include "app/MainWindow.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/security/UserSecurity.h"
#include "platform/system/IniFile.h"
#include "platform/system/ProgramDirs.h"
#include "platform/system/SettingsStore.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/DataGridModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

namespace kodal::bench {

using ui::Messages;

namespace {

// Given as both the user name and the password of the login answer.
const QString kAdministrator = QStringLiteral("gadwil");

// Each run removes what is stored under the empty key, then writes the same two menu choices and
// the login help flag, so no run depends on what an earlier one left.
void prepareStoredState()
{
    // Set before open() so the store is created under the program directory.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       system::programPath(QStringLiteral("settings")));
    auto settings = system::SettingsStore::open();
    settings->remove(QString());
    settings->setValue(QStringLiteral("TMainfrm/mnuMyDatabase.Checked"), true);
    settings->setValue(QStringLiteral("TMainfrm/mnuSamples.Checked"), false);
    system::IniFile ini(system::programPath(QStringLiteral("MyKodal.Ini")));
    ini.writeBool(QStringLiteral("TLoginHelp"), QStringLiteral("LoginMsgChecked"), true);
    ini.save();
}

// Runs the event loop until `done`, looking every millisecond: unlike QTest::qWaitFor it never sleeps, so
// it holds the loop no longer than the window does.
bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    // Returns true only when `done` held before the timeout: quit() makes exec() return 0, the
    // single shot's exit(1) makes it return 1. `done` is first checked after one millisecond.
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, [&loop] { loop.exit(1); });
    poll.start();
    return loop.exec() == 0;
}

} // namespace

MainWindowRunner::MainWindowRunner()
{
    // A message box would wait for a user: the seam answers it, and the run fails on it.
    Messages::setTestMode(true);
    // Starts from no recorded messages, so checkNoMessage() sees only this runner's.
    Messages::clearShown();
    prepareStoredState();
}

// The window goes first, while the context it was built on still exists; the data module is closed
// before the context itself is destroyed.
MainWindowRunner::~MainWindowRunner()
{
    m_window.reset();
    if (m_context)
        m_context->closeDataModule();
    m_context.reset();
}

TaskResult MainWindowRunner::run(ListTask task)
{
    switch (task) {
    case ListTask::FirstPaint:
        return firstPaint();
    case ListTask::SortByHeading:
        return sortByHeading();
    case ListTask::ScrollToEnd:
        return scrollToEnd();
    case ListTask::Answer:
        return untilAnswer();
    case ListTask::FilterApply:
        return filterApply();
    case ListTask::FilteredSort:
        return filteredSort();
    case ListTask::Login:
        return login();
    }
    // Reached only for a value outside the enum, giving a default TaskResult.
    return {};
}

void MainWindowRunner::logIn()
{
    m_context = std::make_unique<app::ApplicationContext>();
    m_window = std::make_unique<app::MainWindow>(*m_context);
    // The handler supplies the credentials, so no login dialog waits for a user.
    m_window->userSecurity()->addLoginHandler([] {
        return std::optional(security::LoginAnswer{kAdministrator, kAdministrator});
    });
    if (!m_window->userSecurity()->login(m_window.get()))
        throw std::runtime_error("The built-in administrator cannot log in.");
}

void MainWindowRunner::openWindow()
{
    if (!m_window->initialize())
        throw std::runtime_error("The main window's creation failed.");
    m_window->restoreSettings();
    checkNoMessage();
}

void MainWindowRunner::showWindow()
{
    // Installed before show() so the first paint cannot pass unseen.
    PaintWatcher watcher(grid()->viewport());
    m_window->show();
    watcher.waitForPaint();
    checkNoMessage();
}

void MainWindowRunner::settle()
{
    // The employees are counted (after the calculated-fields pass) once the list is on the screen; the
    // tasks that follow start from a window that is done with that.
    if (!waitUntil([this] { return m_context->employeeCount() >= 0; }, 60000))
        throw std::runtime_error("The employees were never counted.");
    // One more pass handles what was posted along with the count, so the next measure starts on an
    // idle window.
    QCoreApplication::processEvents();
}

widgets::DataGrid *MainWindowRunner::grid() const
{
    return m_window->employeeGrid();
}

int MainWindowRunner::visibleRows() const
{
    const int height = grid()->viewport()->height();
    const int rowHeight = grid()->rowHeight();
    // Rounds up, since a partly shown row counts: a 500-pixel viewport with 22-pixel rows gives
    // (500 + 21) / 22 = 23, unless the model holds fewer rows.
    return std::min((height + rowHeight - 1) / rowHeight, grid()->gridModel()->rowCount());
}

bool MainWindowRunner::atLastRow() const
{
    const widgets::DataGridModel *model = grid()->gridModel();
    // Rows may be fetched lazily, so the current row being the last of rowCount() counts only once
    // nothing more can be fetched.
    return !model->canFetchMore({}) && grid()->currentIndex().row() == model->rowCount() - 1;
}

void MainWindowRunner::checkNoMessage() const
{
    const QList<Messages::Shown> shown = Messages::shown();
    if (!shown.isEmpty())
        throw std::runtime_error(qPrintable(QStringLiteral("The window said: ") + shown.constFirst().text));
}

TaskResult MainWindowRunner::login()
{
    QElapsedTimer timer;
    // Times logIn() alone: the context, the window and the password check, with 1 as the rows.
    timer.start();
    logIn();
    return {elapsedMs(timer), 1};
}

TaskResult MainWindowRunner::firstPaint()
{
    logIn();
    // The login stays outside the timer: the figure runs from the creation handler to the grid's
    // first paint.
    QElapsedTimer timer;
    timer.start();
    openWindow();
    showWindow();
    const double ms = elapsedMs(timer);
    return {ms, visibleRows()};
}

TaskResult MainWindowRunner::untilAnswer()
{
    logIn();
    openWindow();
    // Started after openWindow(), so the figure is the longest freeze from show() until the
    // employees are counted.
    TickGaps gaps(kAnswerTickMs);
    gaps.start();
    showWindow();
    settle();
    const double longest = gaps.stop();
    checkNoMessage();
    return {longest, m_context->employeeCount()};
}

TaskResult MainWindowRunner::sortByHeading()
{
    logIn();
    openWindow();
    showWindow();
    settle();
    // Created after settle(), so only paints from here on can end the measure.
    PaintWatcher watcher(grid()->viewport());

    QElapsedTimer timer;
    timer.start();
    m_window->employeeList()->sortByColumn(kSortField);
    watcher.waitForPaint();
    const double ms = elapsedMs(timer);
    checkNoMessage();
    return {ms, grid()->gridModel()->rowCount()};
}

void MainWindowRunner::pressCtrlEnd(PaintWatcher &watcher)
{
    const int rowsBefore = grid()->gridModel()->rowCount();
    const int currentBefore = grid()->currentIndex().row();
    // Arming first means only a paint after this press ends the wait.
    watcher.arm();
    QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
    watcher.waitForPaint();
    // Neither more rows fetched nor the current row moved: pressing again would just repeat the
    // loop below.
    if (grid()->gridModel()->rowCount() == rowsBefore && grid()->currentIndex().row() == currentBefore)
        throw std::runtime_error("Ctrl+End stopped short of the last employee.");
}

TaskResult MainWindowRunner::scrollToEnd()
{
    logIn();
    openWindow();
    showWindow();
    settle();
    PaintWatcher watcher(grid()->viewport());

    // Ctrl+End goes to the last employee of the whole list (pressed again should it stop short).
    QElapsedTimer timer;
    timer.start();
    // Repeats until the last row is current with nothing left to fetch.
    do {
        pressCtrlEnd(watcher);
    } while (!atLastRow());
    const double ms = elapsedMs(timer);
    checkNoMessage();
    return {ms, visibleRows()};
}

double MainWindowRunner::applyFilter(TickGaps *gaps)
{
    double longest = 0;
    bool done = false;
    QString failure;
    // Runs inside the window's own modal loop, as a user's clicks do.
    QTimer::singleShot(0, [&] {
        // When the active modal widget is not a dialog holding the add button, the task fails
        // below.
        auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        auto *add = window ? window->findChild<QPushButton *>(QStringLiteral("AddConditionBtn")) : nullptr;
        if (!add) {
            failure = QStringLiteral("The Filter window did not open.");
            return;
        }
        // The condition as a user makes it: a row added, the field picked, the value typed.
        QTest::mouseClick(add, Qt::LeftButton);
        auto *row = window->findChild<QWidget *>(QStringLiteral("ConditionRow"));
        row->findChild<QComboBox *>(QStringLiteral("FieldCombo"))
            ->setCurrentText(QStringLiteral("Department"));
        QTest::keyClicks(row->findChild<QLineEdit *>(QStringLiteral("ValueEdit")), kFilterDepartment);
        const auto click = [window](const char *name) {
            QTest::mouseClick(window->findChild<QToolButton *>(QLatin1String(name)), Qt::LeftButton);
        };
        if (gaps)
            gaps->start();
        // Two clicks with the window answering in between, as a user reads the result before applying it.
        click("tbSetFilter");
        // qWait keeps processing events for 200 ms, so Set Filter's work runs before Apply.
        QTest::qWait(200);
        click("tbApply");
        // Up to ten minutes for the count; a filter that lets every employee through also counts
        // as not reaching the list.
        if (!waitUntil([this] { return m_context->employeeCount() >= 0; }, 600000))
            failure = QStringLiteral("The filtered employees were never counted.");
        else if (!m_context->dataModule()->qEmployee->isFiltered() ||
                 m_context->filteredCount() >= m_context->employeeCount())
            failure = QStringLiteral("The filter did not reach the list.");
        // Stopped before Close, so closing the window stays out of the figure.
        if (gaps)
            longest = gaps->stop();
        click("tbClose");
        done = true;
    });
    m_window->action(QStringLiteral("mnuFilterData"))->trigger();
    if (!done || !failure.isEmpty())
        throw std::runtime_error(
            qPrintable(failure.isEmpty() ? QStringLiteral("The Filter window failed.") : failure));
    checkNoMessage();
    return longest;
}

TaskResult MainWindowRunner::filterApply()
{
    logIn();
    openWindow();
    showWindow();
    settle();
    TickGaps gaps(kAnswerTickMs);
    const double longest = applyFilter(&gaps);
    return {longest, m_context->filteredCount()};
}

TaskResult MainWindowRunner::filteredSort()
{
    logIn();
    openWindow();
    showWindow();
    settle();
    // The filter itself is not measured; the second settle() waits for its counts before the sort.
    applyFilter(nullptr);
    settle();
    PaintWatcher watcher(grid()->viewport());
    TickGaps gaps(kAnswerTickMs);
    gaps.start();
    m_window->employeeList()->sortByColumn(kSortField);
    watcher.waitForPaint();
    // The figure includes the work after the paint until employeeCount() is no longer -1.
    settle();
    const double longest = gaps.stop();
    checkNoMessage();
    return {longest, m_context->filteredCount()};
}

} // namespace kodal::bench
