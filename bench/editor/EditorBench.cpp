/*
 * Runs the editor benchmark. seedDetails must run first: it sets m_ssn, m_otherSsn and
 * m_ssnTables, and gives m_ssn a known set of detail rows. Then the first-paint task and the
 * SSN-change task are each timed over kRuns runs, once with the employee data module and its
 * editor and once with the C API on m_file. Each run opens its own module or connection, so runs
 * share only the database file and the members. The SSN change alternates direction between runs.
 * rowsHolding then counts, outside the timing, the rows that ended up under the new SSN.
 */
#include "EditorBench.h"

#include "PaintWatcher.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/editor/EmployeeEditor.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QTableView>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

namespace kodal::bench {

namespace {

// Rows held as text, for the plain table view of the floor.
class TextRows : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat model: rows exist only at the root, so any valid parent has none.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // QStringList::value gives an empty string for a column past the end of the row.
        return m_rows[size_t(index.row())].value(index.column());
    }
    // Reads every remaining row of the statement, replacing what was held, and returns how many
    // there were.
    qint64 load(SqliteStatement &statement)
    {
        beginResetModel();
        m_rows.clear();
        // Taken before stepping; every row is then read with this many columns.
        m_columns = statement.columnCount();
        while (statement.step()) {
            QStringList row;
            for (int c = 0; c < m_columns; ++c)
                row.append(QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(statement.handle(), c))));
            m_rows.push_back(row);
        }
        // Views see one reset, after all rows are in, not one change per row.
        endResetModel();
        return qint64(m_rows.size());
    }

private:
    std::vector<QStringList> m_rows;
    int m_columns = 0;
};

// The SSN in the first row of `sql`. With no row it throws, so the OFFSET 1 query also throws when
// the list holds a single employee.
QString firstSsn(SqliteConnection &db, const char *sql)
{
    SqliteStatement s(db, QString::fromLatin1(sql));
    if (!s.step())
        throw SqliteError("The database has no employees.");
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.handle(), 0)));
}

// Calls `run` kRuns times, passing the run index. It keeps the least time and the rows of the last
// run.
template <typename Run> TaskResult best(Run run)
{
    // Starts at the largest double, so the first run always replaces it.
    TaskResult result{std::numeric_limits<double>::max(), 0};
    for (int i = 0; i < EditorBench::kRuns; ++i) {
        const TaskResult r = run(i);
        result.rows = r.rows;
        result.ms = std::min(result.ms, r.ms);
    }
    return result;
}

} // namespace

EditorBench::EditorBench(const QString &file) : m_file(file) {}

// In one transaction, deletes the employee's rows from each SSN table and inserts fresh ones that
// carry only the SSN. BenefitDetails rows also get PlanID 0 to kDetailRows - 1, bound as text.
void EditorBench::seedDetails()
{
    SqliteConnection db(m_file);
    // The editor opens on the list's first employee.
    m_ssn = firstSsn(db, "SELECT SSN FROM Employee ORDER BY LastFirstName ASC LIMIT 1");
    m_otherSsn = firstSsn(db, "SELECT SSN FROM Employee ORDER BY LastFirstName ASC LIMIT 1 OFFSET 1");
    // Every table that carries the employee's SSN: the employee's detail tables and the COBRA payments.
    m_ssnTables = QStringList{"LeaveDetails",    "Reviews",        "Reporting",  "Organization", "Wages",
                              "PropertyDetails", "Tallies",        "Education",  "Licenses",     "Contacts",
                              "TrainingDetails", "BenefitDetails", "Incentives", "CobraPayments"};
    // One transaction, so the roughly 2600 inserts commit once and not each on its own.
    db.exec("BEGIN");
    for (const QString &table : std::as_const(m_ssnTables)) {
        // A table name cannot be bound as a parameter, so it is formatted into the SQL; only the
        // SSN is bound.
        SqliteStatement clear(db, QStringLiteral("DELETE FROM %1 WHERE SSN = ?").arg(table));
        clear.bindText(1, m_ssn);
        clear.step();
        // One balances row per employee; plans are told apart by their key.
        const bool tallies = table == QLatin1String("Tallies");
        const bool plans = table == QLatin1String("BenefitDetails");
        SqliteStatement add(
            db, plans ? QStringLiteral("INSERT INTO BenefitDetails (SSN, PlanID, PlanType, PlanName) "
                                       "VALUES (?, ?, 'Medical', 'Plan')")
                      : QStringLiteral("INSERT INTO %1 (SSN) VALUES (?)").arg(table));
        // Tallies gets 1 row and each of the other 13 tables gets 200: 13 × 200 + 1 = 2601 rows.
        for (int i = 0; i < (tallies ? 1 : kDetailRows); ++i) {
            add.bindText(1, m_ssn);
            if (plans)
                add.bindText(2, QString::number(i));
            add.step();
            // Resets the prepared insert so it can be stepped again with the next bindings.
            add.reset();
        }
    }
    db.exec("COMMIT");
}

// Total of the rows under `ssn` across the SSN tables plus Employee. After a move, with only the
// seeded rows under that SSN, this is 2601 + 1 = 2602 on both sides.
qint64 EditorBench::rowsHolding(const QString &ssn) const
{
    SqliteConnection db(m_file);
    qint64 rows = 0;
    for (const QString &table : m_ssnTables + QStringList{QStringLiteral("Employee")}) {
        SqliteStatement count(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SSN = ?").arg(table));
        count.bindText(1, ssn);
        count.step();
        rows += count.columnInteger(0);
    }
    return rows;
}

// The untimed locate of m_otherSsn makes the timed locate of m_ssn a real move, so the detail
// tables have to follow.
TaskResult EditorBench::engineFirstPaint()
{
    employees::EmployeeDataModule module;
    module.openAllDatasets();
    module.qEmployee->locate(QStringLiteral("SSN"), {m_otherSsn});
    QElapsedTimer timer;
    timer.start();
    // From the list's row to the editor's first page: the detail tables follow the employee, the window is
    // built, bound and painted.
    module.qEmployee->locate(QStringLiteral("SSN"), {m_ssn});
    const double moved = elapsedMs(timer);
    employees::EmployeeEditor editor(module, nullptr);
    const double built = elapsedMs(timer);
    PaintWatcher watcher(&editor);
    editor.show();
    watcher.waitForPaint();
    const double ms = elapsedMs(timer);
    // m_bestPaint persists across calls, so the phases kept belong to the run with the best total.
    if (ms < m_bestPaint) {
        m_bestPaint = ms;
        m_paintPhases = {moved, built - moved, ms - built};
    }
    // The row the first page shows; the detail tables follow the employee but are read when shown.
    return {ms, module.qEmployee->fieldByName(u"SSN")->asString() == m_ssn ? 1 : 0};
}

// The floor of (a): the employee's row read into a plain model and painted in a table view. No
// detail table is read, and the prepare falls inside the timing.
TaskResult EditorBench::sqliteFirstPaint()
{
    SqliteConnection db(m_file);
    QElapsedTimer timer;
    timer.start();
    SqliteStatement employee(db, QStringLiteral("SELECT * FROM Employee WHERE SSN = ?"));
    employee.bindText(1, m_ssn);
    TextRows employeeRow;
    const qint64 rows = employeeRow.load(employee);
    QTableView view;
    view.resize(603, 500);
    view.setModel(&employeeRow);
    PaintWatcher watcher(&view);
    view.show();
    watcher.waitForPaint();
    return {elapsedMs(timer), rows};
}

// Opens the editor on `from`, sets the new SSN in edit mode and times only the Apply click. The
// row count comes afterwards, outside the timing.
TaskResult EditorBench::engineSsnChange(const QString &from, const QString &to)
{
    employees::EmployeeDataModule module;
    module.openAllDatasets();
    module.qEmployee->locate(QStringLiteral("SSN"), {from});
    employees::EmployeeEditor editor(module, nullptr);
    editor.openOn(QStringLiteral("tsEEOCData"), QStringLiteral("tsINS_Status"));
    editor.show();
    // Lets pending events run so the shown window is laid out before the edit.
    QApplication::processEvents();
    module.qEmployee->edit();
    module.qEmployee->fieldByName(u"SSN")->setValue(to);
    auto *apply = editor.findChild<QAbstractButton *>(QStringLiteral("ApplyBtn"));
    QElapsedTimer timer;
    timer.start();
    apply->click();
    const double ms = elapsedMs(timer);
    return {ms, rowsHolding(to)};
}

// The floor of (b): one UPDATE per table in a single transaction, with Employee last.
TaskResult EditorBench::sqliteSsnChange(const QString &from, const QString &to)
{
    SqliteConnection db(m_file);
    QElapsedTimer timer;
    timer.start();
    db.exec("BEGIN");
    for (const QString &table : m_ssnTables + QStringList{QStringLiteral("Employee")}) {
        SqliteStatement move(db, QStringLiteral("UPDATE %1 SET SSN = ? WHERE SSN = ?").arg(table));
        move.bindText(1, to);
        move.bindText(2, from);
        move.step();
    }
    db.exec("COMMIT");
    const double ms = elapsedMs(timer);
    return {ms, rowsHolding(to)};
}

int EditorBench::run()
{
    seedDetails();
    std::printf("employee %s: %d rows in each of %lld detail tables\n", qPrintable(m_ssn), kDetailRows,
                static_cast<long long>(m_ssnTables.size()));
    // The SSN that the even-indexed runs move the employee to. rowsHolding expects it to hold
    // nothing else.
    const QString moved = QStringLiteral("999-99-9999");
    const auto print = [](const char *label, const TaskResult &engine, const TaskResult &floor) {
        std::printf("%-44s %9.2f ms %9.2f ms  ratio %5.2f  rows %lld / %lld\n", label, engine.ms, floor.ms,
                    engine.ms / floor.ms, static_cast<long long>(engine.rows),
                    static_cast<long long>(floor.rows));
    };
    std::printf("%-44s %12s %12s\n", "task", "editor", "C API");
    // The first page shows the employee's row; the editor reads a detail table's rows only when a page shows
    // them, and so does the floor.
    const auto [paint, paintFloor] = interleavedBest(
        kRuns, [this](int) { return engineFirstPaint(); }, [this](int) { return sqliteFirstPaint(); });
    print("(a) open the editor, paint its first page", paint, paintFloor);
    std::printf(
        "    editor: %.2f ms to move to the employee (detail tables follow), %.2f ms to build the window, "
        "%.2f ms to show and paint it\n",
        m_paintPhases[0], m_paintPhases[1], m_paintPhases[2]);
    // Each run moves the employee to the other SSN and the next run back again.
    const auto there = [&](int i) { return i % 2 == 0 ? std::pair{m_ssn, moved} : std::pair{moved, m_ssn}; };
    const TaskResult engine = best([&](int i) {
        const auto [from, to] = there(i);
        return engineSsnChange(from, to);
    });
    // With kRuns = 5 the editor's runs 0, 2 and 4 move the employee to `moved` and runs 1 and 3
    // move it back, so it ends at `moved`. This untimed change returns it to m_ssn, the start
    // there(0) expects.
    if (EditorBench::kRuns % 2 == 1)
        sqliteSsnChange(moved, m_ssn);
    const TaskResult floor = best([&](int i) {
        const auto [from, to] = there(i);
        return sqliteSsnChange(from, to);
    });
    print("(b) apply an SSN change (every table)", engine, floor);
    return 0;
}

} // namespace kodal::bench
