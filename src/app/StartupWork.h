#pragma once

#include "employees/rules/CalculatedFields.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Dataset.h"

#include <QMutex>
#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>

namespace kodal::data {
class ThreadConnection;
}

namespace kodal::app {

// The counts of the employee list: every employee the user may see, and those its filter lets through.
struct StartupCounts
{
    data::Dataset::CountStatement all;
    data::Dataset::CountStatement filtered;
    int employees = 0;
    int filteredEmployees = 0;
    std::optional<data::DatabaseError> error;
};

struct StartupPass
{
    employees::CalculatedFieldsResult result;
    std::optional<data::DatabaseError> error;
};

// The main window's work at start-up, off the user-interface thread so that the window answers at once:
// the calculated-fields pass over every employee, then the employees counted, on a database connection of
// the worker's own. The window shows what it finds through queued signals, in that order. The list counted
// anew (after a filter is applied) is the same work without the pass.
class StartupWork : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StartupWork)

public:
    enum class Steps { PassAndCounts, CountsOnly };

    // `counts` holds the statements to count with (none when the list is not open).
    StartupWork(const QString &databaseFile, std::optional<StartupCounts> counts,
                Steps steps = Steps::PassAndCounts, QObject *parent = nullptr);
    // Cancels the work and waits for it.
    ~StartupWork() override;

    void start();
    bool isRunning() const;
    // Waits for the work to end and emits at once what it found and has not told yet.
    void finish();
    // Stops the work (a pass not yet writing writes nothing) and waits for it; nothing is emitted after.
    void cancel();
    // The counts are not told: the window has counted anew since the work started.
    void dropCounts() { m_countsDropped = true; }

Q_SIGNALS:
    void counted(const kodal::app::StartupCounts &counts);
    void passed(const kodal::app::StartupPass &pass);

private:
    void work();
    std::optional<StartupPass> runPass(data::ThreadConnection *db,
                                       const std::optional<data::DatabaseError> &openError);
    void deliver();

    QString m_file;
    Steps m_steps;
    std::optional<StartupCounts> m_counts;
    std::unique_ptr<QThread> m_thread;
    std::atomic_bool m_cancelled{false};
    bool m_countsDropped = false;
    QMutex m_mutex; // guards the two found below between the worker and this thread
    std::optional<StartupCounts> m_countsFound;
    std::optional<StartupPass> m_passFound;
};

} // namespace kodal::app
