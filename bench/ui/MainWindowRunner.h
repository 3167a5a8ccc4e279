#pragma once

#include "BenchFigures.h"
#include "ListTask.h"

#include <memory>

namespace kodal::app {
class ApplicationContext;
class MainWindow;
} // namespace kodal::app
namespace kodal::widgets {
class DataGrid;
}

namespace kodal::bench {

class PaintWatcher;
class TickGaps;

// Each task as a user meets it in the main window, on the database of the alias "Kodal": the window is
// created as the program creates it, with the login answered by the silent-login hook as the built-in
// administrator.
class MainWindowRunner
{
public:
    // Points the settings store into the program directory (KODAL_HOME) and starts from the same stored
    // state every run: "My Database" chosen, the welcome prompt already seen.
    MainWindowRunner();
    // Closes the window and the data module, as the program does when it ends.
    ~MainWindowRunner();
    Q_DISABLE_COPY_MOVE(MainWindowRunner)

    // Runs the task once and measures it. Throws std::runtime_error when the window fails or shows a
    // message, and DatabaseError.
    TaskResult run(ListTask task);

private:
    // Creates the window and logs in.
    void logIn();
    // Runs the creation handler and restores the stored state.
    void openWindow();
    // Shows the window and waits until the grid has painted.
    void showWindow();
    // Lets the window finish what it does after showing (the calculated-fields pass and the counts).
    void settle();
    widgets::DataGrid *grid() const;
    // The rows the grid shows: as many as its viewport has room for, or all of them when fewer.
    int visibleRows() const;
    bool atLastRow() const;
    // Presses Ctrl+End in the grid and waits for the grid to paint. Throws std::runtime_error when the
    // press moved nothing.
    void pressCtrlEnd(PaintWatcher &watcher);
    void checkNoMessage() const;

    TaskResult firstPaint();
    TaskResult sortByHeading();
    TaskResult scrollToEnd();
    // The longest gap of a timer ticking every few milliseconds from the show until the start-up work is
    // done (the employees counted); the rows are the employees counted.
    TaskResult untilAnswer();
    TaskResult login();
    // The longest gap of the timer from the click on Set Filter until Apply's counts are shown, the Filter
    // window opened from the menu and its condition (Department = 'sales') in its panel; the rows are the
    // employees the filter lets through.
    TaskResult filterApply();
    // The longest gap from the click on the Emp ID heading of the filtered list until its first screen is
    // painted.
    TaskResult filteredSort();
    // Opens the Filter window, puts the condition in, and clicks Set Filter and Apply, then Close, with
    // `gaps` running from Set Filter until the counts are shown (when given).
    double applyFilter(TickGaps *gaps);

    std::unique_ptr<app::ApplicationContext> m_context; // outlives the window
    std::unique_ptr<app::MainWindow> m_window;
};

} // namespace kodal::bench
