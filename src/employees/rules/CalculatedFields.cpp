#include "employees/rules/CalculatedFields.h"

#include "employees/rules/DerivedNames.h"
#include "platform/data/Database.h"
#include "platform/data/PreparedStatement.h"
#include "platform/data/ForwardReader.h"

#include <QDate>

#include <QSqlDatabase>

#include <iterator>
#include <optional>
#include <vector>

namespace kodal::employees {

namespace {

const QString kMainLocation = QStringLiteral("Main Location");

// The columns the pass reads, in this order; the derived ones are written back in the order of Derived.
enum Column {
    Ssn,
    PayType,
    HireDate,
    Dob,
    Init,
    FirstName,
    LastName,
    City,
    State,
    PostalCode,
    Location,
    Nickname,
    HireMonth,
    BirthMonth,
    FirstLastName,
    LastFirstName,
    CityStateZip,
    ColumnCount
};
const char *const kColumns[ColumnCount] = {
    "SSN",       "PayType",    "HireDate",      "DOB",           "Init",        "FirstName",
    "LastName",  "City",       "State",         "PostalCode",    "Location",    "Nickname",
    "HireMonth", "BirthMonth", "FirstLastName", "LastFirstName", "CityStateZip"};
const Column kDerived[] = {PayType,       HireMonth,    BirthMonth, FirstLastName,
                           LastFirstName, CityStateZip, Location,   Nickname};

// Empty text is stored as NULL.
QVariant stored(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

bool isEmpty(const QVariant &v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// Values as the table compares them: NULL and empty text alike, months by number.
bool same(const QVariant &a, const QVariant &b)
{
    const bool aEmpty = isEmpty(a);
    if (aEmpty || isEmpty(b))
        return aEmpty == isEmpty(b);
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return a.toLongLong() == b.toLongLong();
}

struct EmployeeChange
{
    // The derived columns in the order of kDerived, the SSN, then every other column as it was read: the
    // row is written only while it still holds what the pass read.
    QVariantList values;
};

// The derived values of one row; `row` holds the columns in kColumns' order.
QVariantList derivedValues(const QVariantList &row, bool &gotMainLocation)
{
    QVariantList out = row;
    out[PayType] = normalizedPayType(row[PayType].toString());
    if (const QDate hired = row[HireDate].toDate(); hired.isValid())
        out[HireMonth] = hired.month();
    if (const QDate born = row[Dob].toDate(); born.isValid())
        out[BirthMonth] = born.month();
    out[FirstLastName] = stored(firstLastName(row[FirstName], row[Init], row[LastName]));
    out[LastFirstName] = stored(lastFirstName(row[FirstName], row[Init], row[LastName]));
    const QString address =
        cityStateZip(row[City].toString(), row[State].toString(), row[PostalCode].toString());
    if (!address.isNull())
        out[CityStateZip] = address;
    if (row[Location].toString().trimmed().isEmpty()) {
        out[Location] = kMainLocation;
        gotMainLocation = true;
    }
    if (row[Nickname].toString().isEmpty())
        out[Nickname] = stored(row[FirstName].toString());
    return out;
}

// Rows read between two looks at the caller's cancel request.
constexpr int kRowsBetweenChecks = 4096;

// Which rows a read takes: every row, those its condition selects, or those of each SSN in turn (the
// statement run once for each, the SSN bound as its one value).
struct Selection
{
    QString where;
    QVariantList values;
    const QStringList *each = nullptr;
};

// The employees of a scope, and their wage rows.
Selection employeesOf(const CalculatedFieldsScope &scope)
{
    if (scope.ssns)
        return {QStringLiteral(" WHERE \"SSN\" = ?"), {}, &*scope.ssns};
    if (scope.rowIds)
        return {QStringLiteral(" WHERE rowid BETWEEN ? AND ?"), {scope.rowIds->first, scope.rowIds->second}};
    return {};
}

Selection wagesOf(const CalculatedFieldsScope &scope)
{
    if (scope.rowIds)
        return {QStringLiteral(" WHERE \"SSN\" IN (SELECT \"SSN\" FROM \"Employee\" WHERE rowid BETWEEN ? AND ?)"),
                {scope.rowIds->first, scope.rowIds->second}};
    return employeesOf(scope);
}

QString employeeSelect()
{
    QStringList names;
    for (const char *c : kColumns)
        names.append(QLatin1Char('"') + QLatin1String(c) + QLatin1Char('"'));
    return QStringLiteral("SELECT ") + names.join(QLatin1String(", ")) + QStringLiteral(" FROM \"Employee\"");
}

// The current row of the reader in kColumns' order, as stored and with the dates as dates.
void readRow(const data::ForwardReader &reader, QVariantList &stored, QVariantList &row)
{
    for (int i = 0; i < ColumnCount; ++i) {
        stored[i] = reader.value(i);
        if (i == HireDate || i == Dob) {
            const QDate date = QDate::fromString(stored[i].toString(), Qt::ISODate);
            row[i] = date.isValid() ? QVariant(date) : QVariant();
        } else {
            row[i] = stored[i];
        }
    }
}

// The change of one row, when its derived values differ from the stored ones.
std::optional<EmployeeChange> changeOf(const QVariantList &stored, const QVariantList &row,
                                       bool &gotMainLocation)
{
    bool main = false;
    const QVariantList out = derivedValues(row, main);
    bool changed = false;
    for (Column c : kDerived)
        changed = changed || !same(row[c], out[c]);
    if (!changed)
        return std::nullopt;
    gotMainLocation = gotMainLocation || main;
    EmployeeChange change;
    change.values.reserve(std::size(kDerived) + ColumnCount);
    for (Column c : kDerived)
        change.values.append(out[c]);
    change.values.append(stored);
    return change;
}

// Runs the statement on the rows of the selection and hands each row read to `take`.
void readRows(const QSqlDatabase &db, const QString &select, const Selection &rows,
              const std::function<void(const data::ForwardReader &)> &take)
{
    const QString sql = select + rows.where;
    if (!rows.each) {
        data::ForwardReader reader(db, sql, rows.values);
        while (reader.next())
            take(reader);
        return;
    }
    if (rows.each->isEmpty())
        return;
    data::ForwardReader reader(db, sql, {rows.each->constFirst()});
    for (qsizetype i = 0; i < rows.each->size(); ++i) {
        if (i > 0)
            reader.rerun({rows.each->at(i)});
        while (reader.next())
            take(reader);
    }
}

// Reads the employees of the selection and gathers the rows whose derived values differ from the stored ones.
std::vector<EmployeeChange> employeeChanges(const QSqlDatabase &db, const Selection &employees,
                                            const std::function<bool()> &cancelled, bool &gotMainLocation)
{
    std::vector<EmployeeChange> changes;
    QVariantList stored(ColumnCount);
    QVariantList row(ColumnCount);
    int sinceCheck = 0;
    readRows(db, employeeSelect(), employees, [&](const data::ForwardReader &reader) {
        if (cancelled && ++sinceCheck >= kRowsBetweenChecks) {
            sinceCheck = 0;
            if (cancelled())
                throw data::Abort();
        }
        readRow(reader, stored, row);
        if (std::optional<EmployeeChange> change = changeOf(stored, row, gotMainLocation))
            changes.push_back(std::move(*change));
    });
    return changes;
}

int writeEmployees(const QSqlDatabase &db, const std::vector<EmployeeChange> &changes)
{
    if (changes.empty())
        return 0;
    QStringList assignments;
    for (Column c : kDerived)
        assignments.append(QLatin1Char('"') + QLatin1String(kColumns[c]) + QLatin1String("\" = ?"));
    QStringList unchanged;
    for (int c = 0; c < ColumnCount; ++c)
        unchanged.append(QLatin1Char('"') + QLatin1String(kColumns[c]) +
                         QLatin1String(c == Ssn ? "\" = ?" : "\" IS ?"));
    data::PreparedStatement update(db, QStringLiteral("UPDATE \"Employee\" SET ") +
                                           assignments.join(QLatin1String(", ")) + QStringLiteral(" WHERE ") +
                                           unchanged.join(QLatin1String(" AND ")));
    int written = 0;
    for (const EmployeeChange &change : changes) {
        for (int i = 0; i < change.values.size(); ++i)
            update.bind(i, change.values.at(i));
        update.exec();
        written += update.rowsAffected();
    }
    return written;
}

// A stored pay type of the wage history that needs another, for one employee or (a null SSN) for all.
struct WageFix
{
    QVariant ssn;
    QVariant stored;
    QString normal;
};

// The wage history's pay types that need another: the distinct stored values, of every row, or of each
// employee of the selection.
std::vector<WageFix> wageFixes(const QSqlDatabase &db, const Selection &wages)
{
    std::vector<WageFix> fixes;
    const QString select = wages.where.isEmpty()
                               ? QStringLiteral("SELECT DISTINCT NULL, \"PayType\" FROM \"Wages\"")
                               : QStringLiteral("SELECT DISTINCT \"SSN\", \"PayType\" FROM \"Wages\"");
    readRows(db, select, wages, [&fixes](const data::ForwardReader &reader) {
        const QVariant stored = reader.value(1);
        const QString normal = normalizedPayType(stored.toString());
        if (stored.toString() != normal)
            fixes.push_back({reader.value(0), stored, normal});
    });
    return fixes;
}

int writeWagePayTypes(const QSqlDatabase &db, const std::vector<WageFix> &fixes)
{
    int written = 0;
    data::PreparedStatement all(db, QStringLiteral("UPDATE \"Wages\" SET \"PayType\" = ? WHERE \"PayType\" IS ?"));
    data::PreparedStatement one(db, QStringLiteral("UPDATE \"Wages\" SET \"PayType\" = ? "
                                                   "WHERE \"SSN\" = ? AND \"PayType\" IS ?"));
    for (const WageFix &fix : fixes) {
        data::PreparedStatement &update = fix.ssn.isNull() ? all : one;
        int position = 0;
        update.bind(position++, fix.normal);
        if (!fix.ssn.isNull())
            update.bind(position++, fix.ssn);
        update.bind(position, fix.stored);
        update.exec();
        written += update.rowsAffected();
    }
    return written;
}

bool hasRow(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    data::ForwardReader reader(db, sql, values);
    return reader.next();
}

const QString kNoMainLocation = QStringLiteral("SELECT 1 FROM \"Locations\" WHERE \"LocationName\" = ? LIMIT 1");
const QString kNoLocation = QStringLiteral("SELECT 1 FROM \"Locations\" LIMIT 1");

bool mainLocationMissing(const QSqlDatabase &db, bool gotMainLocation)
{
    return gotMainLocation ? !hasRow(db, kNoMainLocation, {kMainLocation}) : !hasRow(db, kNoLocation);
}

// Adds the location unless a row has come meanwhile: one statement that writes, so that inside a
// transaction of its own it waits for another copy's write lock like every other write.
bool addMainLocation(const QSqlDatabase &db, bool gotMainLocation)
{
    data::PreparedStatement insert(
        db, QStringLiteral("INSERT INTO \"Locations\" (\"LocationName\", \"LocationID\") SELECT ?, ? "
                           "WHERE NOT EXISTS (%1)")
                .arg(gotMainLocation ? kNoMainLocation : kNoLocation));
    insert.bind(0, kMainLocation);
    insert.bind(1, QStringLiteral("0001"));
    if (gotMainLocation)
        insert.bind(2, kMainLocation);
    insert.exec();
    return insert.rowsAffected() > 0;
}

// What a pass found to write.
struct Findings
{
    std::vector<EmployeeChange> employees;
    std::vector<WageFix> wages;
    bool gotMainLocation = false;
    bool locationMissing = false;

    bool empty() const { return employees.empty() && wages.empty() && !locationMissing; }
};

Findings find(const QSqlDatabase &db, const CalculatedFieldsScope &scope)
{
    Findings found;
    found.employees = employeeChanges(db, employeesOf(scope), scope.cancelled, found.gotMainLocation);
    found.wages = wageFixes(db, wagesOf(scope));
    found.locationMissing = mainLocationMissing(db, found.gotMainLocation);
    return found;
}

CalculatedFieldsResult write(const QSqlDatabase &db, const Findings &found)
{
    CalculatedFieldsResult result;
    result.employees = writeEmployees(db, found.employees);
    result.wages = writeWagePayTypes(db, found.wages);
    if (found.locationMissing)
        result.locationAdded = addMainLocation(db, found.gotMainLocation);
    return result;
}

// Reads without the write lock, then writes what it found in one short transaction that `begin` opens. Every
// statement of it writes first, so it waits for another copy's write lock, and each writes a row only while
// the row still holds what was read: a row another copy changed in between is left to the next pass.
template <typename Begin>
CalculatedFieldsResult passInTwoSteps(const QSqlDatabase &db, const CalculatedFieldsScope &scope, Begin begin)
{
    const Findings found = find(db, scope);
    if (found.empty())
        return {};
    if (scope.cancelled && scope.cancelled())
        throw data::Abort();
    data::Transaction transaction = begin();
    const CalculatedFieldsResult result = write(db, found);
    transaction.commit();
    return result;
}

} // namespace

CalculatedFieldsResult updateCalculatedFields(data::Database &database, const CalculatedFieldsScope &scope)
{
    // Inside the caller's transaction the guard joins it, and the rows read are the rows written.
    return passInTwoSteps(database.connection(), scope,
                          [&database]() -> data::Transaction { return data::Transaction(database); });
}

CalculatedFieldsResult updateCalculatedFields(QSqlDatabase &connection, const CalculatedFieldsScope &scope)
{
    return passInTwoSteps(connection, scope,
                          [&connection]() -> data::Transaction { return data::Transaction(connection); });
}

} // namespace kodal::employees
