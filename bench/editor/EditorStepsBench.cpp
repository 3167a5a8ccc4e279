/*
 * Times two editor steps, Next on the Leave Tallies page and Apply of a new leave row. Each is
 * done once through a fresh LeaveEditor per run and once through the C API into plain models.
 * seedDetails must run first. It finds the tables whose master source is the employee source,
 * gives the list's first two employees identical seeded detail rows, and sets m_first and
 * m_second. dropAppliedLeave runs before each apply, so both sides start from the seeded leave
 * rows. The apply runs are sequential, the editor's first.
 */
#include "EditorStepsBench.h"

#include "PaintWatcher.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/editor/EmployeeEditor.h"
#include "platform/data/Table.h"
#include "platform/widgets/PageControl.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QTableView>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace kodal::bench {

namespace {

// The text of a column of the current row; only valid while the statement is on a row.
QString textAt(SqliteStatement &s, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.handle(), column)));
}

// Calls `run` kRuns times without an index. It keeps the least time and the rows of the last run.
template <typename Run> TaskResult best(Run run)
{
    TaskResult result{std::numeric_limits<double>::max(), 0};
    for (int i = 0; i < EditorStepsBench::kRuns; ++i) {
        const TaskResult r = run();
        result.rows = r.rows;
        result.ms = std::min(result.ms, r.ms);
    }
    return result;
}

// Rows held as text, for a plain table view: what a grid is given to show, without a grid's own costs.
class TextRows : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only DisplayRole has data. A column past the row's end gives an empty string.
        return role == Qt::DisplayRole ? m_rows[size_t(index.row())].value(index.column()) : QVariant();
    }
    // Every row of a statement, replacing what was held.
    qint64 load(SqliteStatement &s)
    {
        beginResetModel();
        m_rows.clear();
        m_columns = s.columnCount();
        while (s.step()) {
            QStringList row;
            for (int c = 0; c < m_columns; ++c)
                row.append(textAt(s, c));
            m_rows.push_back(row);
        }
        endResetModel();
        return qint64(m_rows.size());
    }

private:
    std::vector<QStringList> m_rows;
    int m_columns = 0;
};

// The employee module with the editor shown on the Leave Tallies page.
struct LeaveEditor
{
    // `editor` is built from `module` in the initializer list; `module` is declared first and so
    // is constructed first. Datasets are opened and the employee located only afterwards, in the
    // body.
    explicit LeaveEditor(const QString &ssn) : editor(module, nullptr)
    {
        module.openAllDatasets();
        module.qEmployee->locate(QStringLiteral("SSN"), {ssn});
        editor.openOn(QStringLiteral("tsLeaveTallies"), {});
        editor.resize(800, 600);
        editor.show();
        // Pending events run so the page is built and painted before any timing starts.
        QApplication::processEvents();
    }
    template <typename T = QWidget> T *find(const char *name)
    {
        return editor.findChild<T *>(QLatin1String(name));
    }

    employees::EmployeeDataModule module;
    employees::EmployeeEditor editor;
};

} // namespace

EditorStepsBench::EditorStepsBench(const QString &file) : m_file(file) {}

// Reads only table names and master sources from a module that is never opened. A table follows
// the employee when its master source is qsEmployee.
void EditorStepsBench::seedDetails()
{
    employees::EmployeeDataModule module;
    for (data::Dataset *ds : module.datasets()) {
        auto *table = qobject_cast<data::Table *>(ds);
        if (table && table->masterSource() == module.qsEmployee)
            m_detailTables.append(table->tableName());
    }
    SqliteConnection db(m_file);
    // The first two employees by LastFirstName: the editor starts on the first, and Next moves to
    // the second.
    SqliteStatement first(db, QStringLiteral("SELECT SSN FROM Employee ORDER BY LastFirstName LIMIT 2"));
    first.step();
    m_first = textAt(first, 0);
    first.step();
    m_second = textAt(first, 0);
    db.exec("BEGIN");
    for (const QString &ssn : {m_first, m_second}) {
        for (const QString &table : std::as_const(m_detailTables)) {
            SqliteStatement clear(db, QStringLiteral("DELETE FROM %1 WHERE SSN = ?").arg(table));
            clear.bindText(1, ssn);
            clear.step();
            // Tallies holds one row per employee. BenefitDetails rows get PlanIDs 0 to kDetailRows
            // - 1 so that their keys differ.
            const bool one = table == QLatin1String("Tallies");
            const bool plans = table == QLatin1String("BenefitDetails");
            SqliteStatement add(db, plans
                                        ? QStringLiteral("INSERT INTO BenefitDetails (SSN, PlanID, PlanType, "
                                                         "PlanName) VALUES (?, ?, 'Medical', 'Plan')")
                                        : QStringLiteral("INSERT INTO %1 (SSN) VALUES (?)").arg(table));
            for (int i = 0; i < (one ? 1 : kDetailRows); ++i) {
                add.bindText(1, ssn);
                if (plans)
                    add.bindText(2, QString::number(i));
                add.step();
                add.reset();
            }
        }
        // Gives every seeded leave row the type Vacation, amount 1 and date 2025-01-01.
        // dropAppliedLeave keeps exactly the rows with that date.
        SqliteStatement leave(db,
                              QStringLiteral("UPDATE LeaveDetails SET LeaveType = 'Vacation', Amount = 1, "
                                             "LeaveDate = '2025-01-01' WHERE SSN = ?"));
        leave.bindText(1, ssn);
        leave.step();
    }
    db.exec("COMMIT");
}

// Times a Next click until the leave grid's viewport repaints. The rows are counted afterwards: 1
// for the employee plus the records of every table following the employee.
TaskResult EditorStepsBench::engineNext()
{
    LeaveEditor e(m_first);
    auto *grid = e.find<QTableView>("grdLeaveDetails");
    PaintWatcher watcher(grid->viewport());
    QElapsedTimer timer;
    timer.start();
    e.find<QAbstractButton>("nbNext")->click();
    watcher.waitForPaint();
    const double ms = elapsedMs(timer);
    qint64 rows = 1;
    for (data::Dataset *ds : e.module.datasets()) {
        auto *table = qobject_cast<data::Table *>(ds);
        if (table && table->masterSource() == e.module.qsEmployee)
            rows += table->recordCount();
    }
    return {ms, rows};
}

// The floor of (c): the view is shown before timing. The timing covers the next employee's row and
// every detail table of m_second read in full. Only LeaveDetails goes into the shown model, whose
// reset brings the repaint that is waited for.
TaskResult EditorStepsBench::sqliteNext()
{
    SqliteConnection db(m_file);
    TextRows shown;
    QTableView view;
    view.resize(760, 300);
    view.setModel(&shown);
    view.show();
    QApplication::processEvents();
    PaintWatcher watcher(view.viewport());
    QElapsedTimer timer;
    timer.start();
    // The next employee in LastFirstName order. `>=` lets through a tie on the name, and the SSN
    // test leaves out m_first itself. The detail reads below use m_second, not the row this finds.
    SqliteStatement employee(
        db,
        QStringLiteral("SELECT * FROM Employee WHERE LastFirstName >= (SELECT LastFirstName FROM Employee "
                       "WHERE SSN = ?) AND SSN <> ? ORDER BY LastFirstName LIMIT 1"));
    employee.bindText(1, m_first);
    employee.bindText(2, m_first);
    TextRows employeeRow;
    qint64 rows = employeeRow.load(employee);
    std::vector<std::unique_ptr<TextRows>> details;
    for (const QString &table : std::as_const(m_detailTables)) {
        SqliteStatement s(db, QStringLiteral("SELECT * FROM %1 WHERE SSN = ?").arg(table));
        s.bindText(1, m_second);
        TextRows &model =
            table == QLatin1String("LeaveDetails") ? shown : *details.emplace_back(new TextRows);
        rows += model.load(s);
    }
    watcher.waitForPaint();
    return {elapsedMs(timer), rows};
}

// Deletes m_first's leave rows not dated 2025-01-01, the rows that earlier applies added.
void EditorStepsBench::dropAppliedLeave()
{
    // Every run starts from the seeded rows, so both sides read back as many.
    SqliteConnection db(m_file);
    SqliteStatement drop(
        db, QStringLiteral("DELETE FROM LeaveDetails WHERE SSN = ? AND LeaveDate <> '2025-01-01'"));
    drop.bindText(1, m_first);
    drop.step();
}

// Adds a row through the page's Add button, fills type and amount, and times only the Apply click.
// A table still editing afterwards means the row was not posted, and the run throws. With 200
// seeded rows the count should be 201.
TaskResult EditorStepsBench::engineLeaveApply()
{
    dropAppliedLeave();
    LeaveEditor e(m_first);
    e.find<QAbstractButton>("btnAdd")->click();
    data::Table &leave = *e.module.tLeaveDetails;
    leave.fieldByName(u"LeaveType")->setValue(QStringLiteral("Vacation"));
    leave.fieldByName(u"Amount")->setValue(8.0);
    QElapsedTimer timer;
    timer.start();
    e.find<QAbstractButton>("ApplyBtn")->click();
    const double ms = elapsedMs(timer);
    if (leave.isEditing())
        throw std::runtime_error("The leave row was not applied.");
    return {ms, leave.recordCount()};
}

// The floor of (d), all timed. It inserts the row, sums the employee's amounts by type, and writes
// the vacation figures into Tallies in one transaction. It then reads the Tallies row back into a
// model.
TaskResult EditorStepsBench::sqliteLeaveApply()
{
    dropAppliedLeave();
    SqliteConnection db(m_file);
    QElapsedTimer timer;
    timer.start();
    db.exec("BEGIN");
    SqliteStatement insert(db, QStringLiteral("INSERT INTO LeaveDetails (SSN, LeaveDate, LeaveType, Amount, "
                                              "Excused) VALUES (?, '2026-03-09', 'Vacation', 8, 1)"));
    insert.bindText(1, m_first);
    insert.step();
    SqliteStatement sums(db, QStringLiteral("SELECT LeaveType, SUM(Amount), COUNT(*) FROM LeaveDetails "
                                            "WHERE SSN = ? GROUP BY LeaveType"));
    sums.bindText(1, m_first);
    double vacation = 0;
    qint64 count = 0;
    // `count` adds up the per-type counts, so it is every leave row of the employee, e.g. 200 + 1
    // = 201.
    while (sums.step()) {
        count += sqlite3_column_int64(sums.handle(), 2);
        if (textAt(sums, 0) == QLatin1String("Vacation"))
            vacation = sqlite3_column_double(sums.handle(), 1);
    }
    // ?1 is both the vacation used and the amount taken from begin + carry-over + earned, with
    // NULL counted as 0. With 200 seeded rows of 1 plus the new 8, ?1 = 208. If the other columns
    // are NULL, CurVacation becomes −208.
    SqliteStatement update(db, QStringLiteral("UPDATE Tallies SET UseVacation = ?1, CurVacation = "
                                              "IFNULL(BeginVacation, 0) + IFNULL(VacationCarryOver, 0) + "
                                              "IFNULL(EarnVacation, 0) - ?1, UseSick = 0, UsePersonal = 0, "
                                              "UseOther = 0 WHERE SSN = ?2"));
    sqlite3_bind_double(update.handle(), 1, vacation);
    update.bindText(2, m_first);
    update.step();
    db.exec("COMMIT");
    // What the Balances page then shows: the employee's balances, read back.
    SqliteStatement tallies(db, QStringLiteral("SELECT * FROM Tallies WHERE SSN = ?"));
    tallies.bindText(1, m_first);
    TextRows balances;
    balances.load(tallies);
    return {elapsedMs(timer), count};
}

int EditorStepsBench::run()
{
    seedDetails();
    std::printf("employees %s and %s: %d rows in each of the %lld tables following the employee\n",
                qPrintable(m_first), qPrintable(m_second), kDetailRows,
                static_cast<long long>(m_detailTables.size()));
    const auto print = [](const char *label, const TaskResult &engine, const TaskResult &floor) {
        std::printf("%-44s %9.2f ms %9.2f ms  ratio %5.2f  rows %lld / %lld\n", label, engine.ms, floor.ms,
                    engine.ms / floor.ms, static_cast<long long>(engine.rows),
                    static_cast<long long>(floor.rows));
    };
    // Next writes nothing, so every run of either side starts from m_first with the same rows, and
    // the two sides can alternate.
    const auto [next, nextFloor] =
        interleavedBest(kRuns, [this](int) { return engineNext(); }, [this](int) { return sqliteNext(); });
    print("(c) Next, detail tables follow, grid painted", next, nextFloor);
    // One side after the other: the leave rows each apply adds are counted in that order.
    const TaskResult leave = best([this] { return engineLeaveApply(); });
    print("(d) apply a leave row, balances recalculated", leave, best([this] { return sqliteLeaveApply(); }));
    return 0;
}

} // namespace kodal::bench
