/*
 * Hand-written SQLite C API versions of each command. SqliteCommands::run opens the file, then
 * times one BEGIN to COMMIT transaction around the task's routine. The pass reads every Employee
 * row into a Change and derives the calculated values. It writes back by rowid only the rows that
 * differ, then rewrites wage pay types and adds a main location if one is missing. leaveHours
 * totals LeaveDetails by SSN for leaveTallies, which writes only the changed tally rows.
 * leaveRebuild replaces Tallies and then runs leaveTallies, and leaveReset deletes the leave
 * details and rolls every balance over.
 */
#include "SqliteCommands.h"

#include "SqliteConnection.h"
#include "SqliteStatement.h"

#include "employees/rules/DerivedNames.h"
#include "employees/rules/EmployeeDelete.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>

#include <sqlite3.h>

#include <array>
#include <vector>

namespace kodal::bench {

namespace {

// A NULL column gives a null QString. The byte length from SQLite bounds the conversion.
QString text(const SqliteStatement &stmt, int column)
{
    const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(stmt.handle(), column));
    return utf8 ? QString::fromUtf8(utf8, sqlite3_column_bytes(stmt.handle(), column)) : QString();
}

// An empty or null value is bound as NULL, so an empty string is written back as NULL, and "IS ?"
// with it matches NULL rows.
void bindText(SqliteStatement &stmt, int parameter, const QString &value)
{
    if (value.isEmpty())
        sqlite3_bind_null(stmt.handle(), parameter);
    else
        stmt.bindText(parameter, value);
}

// Column positions in the pass's SELECT. Count is both the number of columns read as text (17) and
// the index of rowid, which comes right after them.
enum {
    Ssn,
    PayType,
    HireDate,
    Dob,
    Init,
    First,
    Last,
    City,
    State,
    Zip,
    Location,
    Nickname,
    HireMonth,
    BirthMonth,
    FirstLast,
    LastFirst,
    Csz,
    Count
};

// text holds every selected column as read, the months included. The months as numbers are kept
// apart because they are compared and bound as integers.
struct Change
{
    std::array<QString, Count> text;
    qint64 rowId = 0; // the cheapest key to write the row back by
    int hireMonth = 0;
    int birthMonth = 0;
};

// Reads the distinct wage pay types first, then runs one UPDATE per type whose normalized form
// differs. The count comes from sqlite3_changes after each step, and reset lets the statement be
// reused. Matching with IS lets a NULL type be rewritten too.
qint64 normalizeWages(SqliteConnection &db)
{
    QStringList wageTypes;
    {
        SqliteStatement types(db, QStringLiteral("SELECT DISTINCT PayType FROM Wages"));
        while (types.step())
            wageTypes.append(text(types, 0));
    }
    qint64 written = 0;
    SqliteStatement wages(db, QStringLiteral("UPDATE Wages SET PayType = ? WHERE PayType IS ?"));
    for (const QString &type : wageTypes) {
        const QString normal = employees::normalizedPayType(type);
        if (normal == type)
            continue;
        wages.bindText(1, normal);
        bindText(wages, 2, type);
        wages.step();
        written += sqlite3_changes(db.handle());
        wages.reset();
    }
    return written;
}

// After the pass has filled a blank Location, it checks for that exact name. Otherwise any
// location is enough. The row is inserted only when the check finds nothing, and pass ignores the
// return value.
bool ensureMainLocation(SqliteConnection &db, bool gotMain)
{
    SqliteStatement location(
        db, gotMain ? QStringLiteral("SELECT 1 FROM Locations WHERE LocationName = 'Main Location'")
                    : QStringLiteral("SELECT 1 FROM Locations LIMIT 1"));
    if (location.step())
        return false;
    db.exec("INSERT INTO Locations (LocationName, LocationID) VALUES ('Main Location', '0001')");
    return true;
}

qint64 pass(SqliteConnection &db)
{
    SqliteStatement read(
        db, QStringLiteral(
                "SELECT SSN, PayType, HireDate, DOB, Init, FirstName, LastName, City, State, PostalCode, "
                "Location, "
                "Nickname, HireMonth, BirthMonth, FirstLastName, LastFirstName, CityStateZip, rowid FROM "
                "Employee"));
    std::vector<Change> changes;
    bool gotMain = false;
    while (read.step()) {
        Change row;
        for (int c = 0; c < Count; ++c)
            row.text[size_t(c)] = text(read, c);
        row.rowId = sqlite3_column_int64(read.handle(), Count);
        // out starts as a copy of the row, so every column the pass does not derive keeps its
        // stored value.
        Change out = row;
        out.text[PayType] = employees::normalizedPayType(row.text[PayType]);
        // The stored months stay unless the date parses as ISO, for example "2019-07-15" gives 7.
        out.hireMonth = sqlite3_column_int(read.handle(), HireMonth);
        out.birthMonth = sqlite3_column_int(read.handle(), BirthMonth);
        if (const QDate d = QDate::fromString(row.text[HireDate], Qt::ISODate); d.isValid())
            out.hireMonth = d.month();
        if (const QDate d = QDate::fromString(row.text[Dob], Qt::ISODate); d.isValid())
            out.birthMonth = d.month();
        out.text[FirstLast] = employees::firstLastName(row.text[First], row.text[Init], row.text[Last]);
        out.text[LastFirst] = employees::lastFirstName(row.text[First], row.text[Init], row.text[Last]);
        // A null city/state/zip result keeps the stored value.
        if (const QString csz = employees::cityStateZip(row.text[City], row.text[State], row.text[Zip]);
            !csz.isNull())
            out.text[Csz] = csz;
        // A blank or whitespace-only location becomes "Main Location" and marks that this location
        // must exist.
        if (row.text[Location].trimmed().isEmpty()) {
            out.text[Location] = QStringLiteral("Main Location");
            gotMain = true;
        }
        if (row.text[Nickname].isEmpty())
            out.text[Nickname] = row.text[First];
        // A row is queued only if one of the written values differs from what was read. Changes to
        // other columns are never written.
        bool changed = out.hireMonth != sqlite3_column_int(read.handle(), HireMonth) ||
                       out.birthMonth != sqlite3_column_int(read.handle(), BirthMonth);
        for (int c : {PayType, FirstLast, LastFirst, Csz, Location, Nickname})
            changed = changed || out.text[size_t(c)] != row.text[size_t(c)];
        if (changed)
            changes.push_back(std::move(out));
    }
    SqliteStatement write(db, QStringLiteral("UPDATE Employee SET PayType = ?, HireMonth = ?, BirthMonth = "
                                             "?, FirstLastName = ?, LastFirstName = ?, "
                                             "CityStateZip = ?, Location = ?, Nickname = ? WHERE rowid = ?"));
    // Written only after the read has stepped through every row. The statement is reset after each
    // row so it can be reused.
    for (const Change &c : changes) {
        bindText(write, 1, c.text[PayType]);
        sqlite3_bind_int(write.handle(), 2, c.hireMonth);
        sqlite3_bind_int(write.handle(), 3, c.birthMonth);
        int p = 4;
        for (int column : {FirstLast, LastFirst, Csz, Location, Nickname})
            bindText(write, p++, c.text[size_t(column)]);
        sqlite3_bind_int64(write.handle(), p, c.rowId);
        write.step();
        write.reset();
    }
    // The count covers employee rows plus wage rows. An inserted location is not counted.
    const qint64 written = qint64(changes.size()) + normalizeWages(db);
    ensureMainLocation(db, gotMain);
    return written;
}

// Runs one DELETE per employee table, with the table name quoted. The result is 1 whatever the
// number of rows each DELETE removed.
qint64 deleteEmployee(SqliteConnection &db, const QString &ssn)
{
    for (const QString &table : employees::employeeTables()) {
        SqliteStatement remove(db, QStringLiteral("DELETE FROM \"%1\" WHERE SSN = ?").arg(table));
        remove.bindText(1, ssn);
        remove.step();
    }
    return 1;
}

// This order sets the index of each type in the hour arrays and in the five-column groups of
// leaveTallies.
const char *const kLeaveTypes[] = {"Vacation", "Sick", "Personal", "Other"};

// Maps each SSN to its summed hours per type. A type with no details stays 0 because a new entry
// starts value-initialized.
QHash<QByteArray, std::array<double, 4>> leaveHours(SqliteConnection &db)
{
    QHash<QByteArray, std::array<double, 4>> hours;
    {
        SqliteStatement sums(db, QStringLiteral("SELECT SSN, LeaveType, SUM(Amount) FROM LeaveDetails WHERE "
                                                "LeaveType IN ('Vacation', 'Sick', 'Personal', 'Other') "
                                                "GROUP BY SSN, LeaveType"));
        while (sums.step()) {
            const QByteArray ssn(reinterpret_cast<const char *>(sqlite3_column_text(sums.handle(), 0)));
            const QByteArray type(reinterpret_cast<const char *>(sqlite3_column_text(sums.handle(), 1)));
            auto it = hours.find(ssn);
            if (it == hours.end())
                it = hours.insert(ssn, {});
            for (int t = 0; t < 4; ++t) {
                if (type == kLeaveTypes[t])
                    (*it)[size_t(t)] = sqlite3_column_double(sums.handle(), 2);
            }
        }
    }
    return hours;
}

// After the SSN, each type takes five columns: Begin, CarryOver, Earn, Use and Cur. Vacation
// therefore reads columns 1 to 5 and Sick 6 to 10.
qint64 leaveTallies(SqliteConnection &db)
{
    const QHash<QByteArray, std::array<double, 4>> hours = leaveHours(db);
    QStringList columns;
    for (const char *t : kLeaveTypes) {
        const QString type = QLatin1String(t);
        columns << QStringLiteral("Begin") + type << type + QStringLiteral("CarryOver")
                << QStringLiteral("Earn") + type << QStringLiteral("Use") + type
                << QStringLiteral("Cur") + type;
    }
    SqliteStatement read(
        db, QStringLiteral("SELECT SSN, %1 FROM Tallies").arg(columns.join(QLatin1String(", "))));
    struct Row
    {
        QByteArray ssn;
        std::array<double, 8> figures;
    };
    std::vector<Row> changes;
    while (read.step()) {
        sqlite3_stmt *s = read.handle();
        Row row{QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))), {}};
        const auto found = hours.constFind(row.ssn);
        bool changed = false;
        for (int t = 0; t < 4; ++t) {
            const int base = 1 + t * 5;
            const double used = found == hours.cend() ? 0.0 : (*found)[size_t(t)];
            // For example, Begin 40, CarryOver 8, Earn 80 and 24 hours used give Cur 104. The row
            // changes when Use is NULL or when the stored Use or Cur differs.
            const double current = sqlite3_column_double(s, base) + sqlite3_column_double(s, base + 1) +
                                   sqlite3_column_double(s, base + 2) - used;
            changed = changed || sqlite3_column_type(s, base + 3) == SQLITE_NULL ||
                      sqlite3_column_double(s, base + 3) != used ||
                      sqlite3_column_double(s, base + 4) != current;
            // figures interleaves used and current hours per type, matching parameters 1 to 8 of
            // the UPDATE.
            row.figures[size_t(t * 2)] = used;
            row.figures[size_t(t * 2 + 1)] = current;
        }
        if (changed)
            changes.push_back(std::move(row));
    }
    SqliteStatement write(db,
                          QStringLiteral("UPDATE Tallies SET UseVacation = ?, CurVacation = ?, UseSick = ?, "
                                         "CurSick = ?, UsePersonal = ?, CurPersonal = ?, UseOther = ?, "
                                         "CurOther = ? WHERE SSN = ?"));
    for (const Row &row : changes) {
        for (int i = 0; i < 8; ++i)
            sqlite3_bind_double(write.handle(), i + 1, row.figures[size_t(i)]);
        // SQLITE_STATIC holds because the row stays alive in changes through its step.
        sqlite3_bind_text(write.handle(), 9, row.ssn.constData(), int(row.ssn.size()), SQLITE_STATIC);
        write.step();
        write.reset();
    }
    return qint64(changes.size());
}

// Employees who are Full Time Regular or Part Time Regular, paid Salaried or Hourly, where the
// rule flag for their kind and pay type is nonzero.
const char *const kEligible = "FROM Employee E, LeaveRules L "
                              "WHERE (E.EmployeeType = 'Full Time Regular' AND (E.PayType = 'Salaried' AND "
                              "CAST(L.FTSalaried AS INTEGER) <> 0 "
                              "OR E.PayType = 'Hourly' AND CAST(L.FTHourly AS INTEGER) <> 0)) "
                              "OR (E.EmployeeType = 'Part Time Regular' AND (E.PayType = 'Salaried' AND "
                              "CAST(L.PTSalaried AS INTEGER) <> 0 "
                              "OR E.PayType = 'Hourly' AND CAST(L.PTHourly AS INTEGER) <> 0))";

// The rebuild as Apply runs it: the balances of the eligible from the rules, then everyone recalculated.
qint64 leaveRebuild(SqliteConnection &db)
{
    {
        // With no one eligible, the routine returns 0 before touching Tallies, and no
        // recalculation runs.
        SqliteStatement any(db, QStringLiteral("SELECT EXISTS (SELECT 1 %1)").arg(QLatin1String(kEligible)));
        if (!any.step() || sqlite3_column_int(any.handle(), 0) == 0)
            return 0;
    }
    // Builds the parallel column and value lists: for each type, Begin, Earn and Max come from the
    // rules (NULL becomes 0), then CarryOver, Use and Cur start at 0. That is 25 columns with the
    // SSN.
    QStringList columns{QStringLiteral("SSN")};
    QStringList values{QStringLiteral("E.SSN")};
    for (const char *t : kLeaveTypes) {
        const QString type = QLatin1String(t);
        for (const QString &rule :
             {QStringLiteral("Begin") + type, QStringLiteral("Earn") + type, QStringLiteral("Max") + type}) {
            columns << rule;
            values << QStringLiteral("COALESCE(L.%1, 0)").arg(rule);
        }
        columns << type + QStringLiteral("CarryOver") << QStringLiteral("Use") + type
                << QStringLiteral("Cur") + type;
        values << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0");
    }
    db.exec("DELETE FROM Tallies");
    SqliteStatement insert(db, QStringLiteral("INSERT INTO Tallies (%1) SELECT %2 %3")
                                   .arg(columns.join(QLatin1String(", ")), values.join(QLatin1String(", ")),
                                        QLatin1String(kEligible)));
    insert.step();
    // The count is the number of inserted tally rows. leaveTallies then fills Use and Cur, and its
    // own count is dropped.
    const qint64 rows = sqlite3_changes(db.handle());
    leaveTallies(db);
    return rows;
}

// The count is the deleted detail rows plus the updated tally rows. The UPDATE has no WHERE, so
// every tally row counts.
qint64 leaveReset(SqliteConnection &db)
{
    SqliteStatement remove(db, QStringLiteral("DELETE FROM LeaveDetails WHERE LeaveType IN (?, ?, ?, ?)"));
    for (int t = 0; t < 4; ++t)
        sqlite3_bind_text(remove.handle(), t + 1, kLeaveTypes[t], -1, SQLITE_STATIC);
    remove.step();
    qint64 rows = sqlite3_changes(db.handle());
    QStringList set;
    for (const char *t : kLeaveTypes) {
        const QString type = QLatin1String(t);
        // Cur capped at Max, or NULL if either is NULL. All SET expressions read the row's old
        // values, so with Cur 50, Max 40 and Earn 80, CarryOver becomes 40 and Cur becomes 120.
        const QString capped = QStringLiteral("CASE WHEN Cur%1 IS NULL OR Max%1 IS NULL THEN NULL "
                                              "WHEN Cur%1 > Max%1 THEN Max%1 ELSE Cur%1 END")
                                   .arg(type);
        set << QStringLiteral("%1CarryOver = %2").arg(type, capped)
            << QStringLiteral("Cur%1 = %2 + Earn%1").arg(type, capped)
            << QStringLiteral("Begin%1 = 0").arg(type) << QStringLiteral("Use%1 = 0").arg(type);
    }
    SqliteStatement update(db, QStringLiteral("UPDATE Tallies SET ") + set.join(QLatin1String(", ")));
    update.step();
    rows += sqlite3_changes(db.handle());
    return rows;
}

} // namespace

// The connection opens before the timer starts, so the figure covers BEGIN, the work and COMMIT.
TaskResult SqliteCommands::run(const QString &file, CommandTask task, const QString &ssn)
{
    SqliteConnection db(file);
    QElapsedTimer timer;
    timer.start();
    db.exec("BEGIN");
    TaskResult result;
    switch (task) {
    case CommandTask::PassUnchanged:
    case CommandTask::PassChanged:
        result.rows = pass(db);
        break;
    case CommandTask::Delete:
        result.rows = deleteEmployee(db, ssn);
        break;
    case CommandTask::Leave:
        result.rows = leaveTallies(db);
        break;
    case CommandTask::LeaveRebuild:
        result.rows = leaveRebuild(db);
        break;
    case CommandTask::LeaveReset:
        result.rows = leaveReset(db);
        break;
    }
    db.exec("COMMIT");
    result.ms = elapsedMs(timer);
    return result;
}

} // namespace kodal::bench
