#include "employees/rules/CalculatedFields.h"

#include "employees/rules/DerivedNames.h"
#include "platform/data/Database.h"
#include "platform/data/ForwardReader.h"
#include "platform/data/PreparedStatement.h"

#include <QDate>
#include <QSqlDatabase>

#include <algorithm>
#include <functional>
#include <optional>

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

// Looks at the caller's cancel request every so many rows read, and stops the pass with data::Abort.
class CancelCheck
{
public:
    explicit CancelCheck(const std::function<bool()> &cancelled) : m_cancelled(cancelled) {}

    void rowRead()
    {
        if (!m_cancelled || ++m_rows < kRowsBetweenChecks)
            return;
        m_rows = 0;
        if (m_cancelled())
            throw data::Abort();
    }

private:
    const std::function<bool()> &m_cancelled;
    int m_rows = 0;
};

// Which rows a read takes: every row, those its condition selects, or those of each SSN in turn (the
// statement run once for each, the SSN bound as its one value).
struct Selection
{
    QString where;
    QVariantList values;
    const QStringList *each = nullptr;
};

// The employees of a scope, from the row id `from` on where the scope is read in row-id order (an SSN list
// is read whole).
Selection employeesOf(const CalculatedFieldsScope &scope, std::optional<qint64> from = {})
{
    if (scope.ssns)
        return {QStringLiteral(" WHERE \"SSN\" = ?"), {}, &*scope.ssns};
    if (scope.rowIds) {
        const qint64 first = from ? std::max(*from, scope.rowIds->first) : scope.rowIds->first;
        return {QStringLiteral(" WHERE rowid BETWEEN ? AND ?"), {first, scope.rowIds->second}};
    }
    if (from)
        return {QStringLiteral(" WHERE rowid >= ?"), {*from}};
    return {};
}

// The wage rows of a scope's employees.
Selection wagesOf(const CalculatedFieldsScope &scope)
{
    if (scope.rowIds)
        return {QStringLiteral(" WHERE \"SSN\" IN (SELECT \"SSN\" FROM \"Employee\" WHERE rowid BETWEEN ? AND ?)"),
                {scope.rowIds->first, scope.rowIds->second}};
    return employeesOf(scope);
}

// The columns of kColumns, then the row id.
QString employeeSelect()
{
    QStringList names;
    for (const char *c : kColumns)
        names.append(QLatin1Char('"') + QLatin1String(c) + QLatin1Char('"'));
    return QStringLiteral("SELECT ") + names.join(QLatin1String(", ")) +
           QStringLiteral(", rowid FROM \"Employee\"");
}

// A column's value as the derivation takes it: the dates as dates (a null value for none), the rest as stored.
QVariant derivationValue(int column, const QVariant &stored)
{
    if (column != HireDate && column != Dob)
        return stored;
    const QDate date = QDate::fromString(stored.toString(), Qt::ISODate);
    return date.isValid() ? QVariant(date) : QVariant();
}

// The current row of the reader in kColumns' order, as the derivation takes it.
void readRow(const data::ForwardReader &reader, QVariantList &row)
{
    for (int i = 0; i < ColumnCount; ++i)
        row[i] = derivationValue(i, reader.value(i));
}

// The derived values of a row in kDerived's order into `derived`, when any differs from the stored one.
bool changeOf(const QVariantList &row, QVariantList &derived, bool &gotMainLocation)
{
    bool main = false;
    const QVariantList out = derivedValues(row, main);
    bool changed = false;
    for (Column c : kDerived)
        changed = changed || !same(row[c], out[c]);
    if (!changed)
        return false;
    gotMainLocation = gotMainLocation || main;
    derived.clear();
    for (Column c : kDerived)
        derived.append(out[c]);
    return true;
}

// Runs the statement on the rows of the selection and hands each row read to `take` until it returns
// false; false when it did.
bool readRows(const QSqlDatabase &db, const QString &select, const Selection &rows,
              const std::function<bool(const data::ForwardReader &)> &take)
{
    const QString sql = select + rows.where;
    if (!rows.each) {
        data::ForwardReader reader(db, sql, rows.values);
        while (reader.next()) {
            if (!take(reader))
                return false;
        }
        return true;
    }
    if (rows.each->isEmpty())
        return true;
    data::ForwardReader reader(db, sql, {rows.each->constFirst()});
    for (qsizetype i = 0; i < rows.each->size(); ++i) {
        if (i > 0)
            reader.rerun({rows.each->at(i)});
        while (reader.next()) {
            if (!take(reader))
                return false;
        }
    }
    return true;
}

// Takes an employee row to write: its row id and derived values in kDerived's order; false stops the read.
using EmployeeChange = std::function<bool(qint64 rowId, const QVariantList &derived)>;

// Reads the employees of the selection one at a time and hands each whose derived values differ from the
// stored ones to `take`. Only the current row is held.
void forEachEmployeeChange(const QSqlDatabase &db, const Selection &employees, CancelCheck &check,
                           bool &gotMainLocation, const EmployeeChange &take)
{
    QVariantList row(ColumnCount);
    QVariantList derived;
    readRows(db, employeeSelect(), employees, [&](const data::ForwardReader &reader) {
        check.rowRead();
        readRow(reader, row);
        if (!changeOf(row, derived, gotMainLocation))
            return true;
        return take(reader.integer(ColumnCount), derived);
    });
}

// The row id of the first employee of the scope the pass would write, when there is one.
std::optional<qint64> firstEmployeeChange(const QSqlDatabase &db, const CalculatedFieldsScope &scope,
                                          CancelCheck &check)
{
    std::optional<qint64> first;
    bool gotMainLocation = false;
    forEachEmployeeChange(db, employeesOf(scope), check, gotMainLocation,
                          [&first](qint64 rowId, const QVariantList &) {
                              first = rowId;
                              return false;
                          });
    return first;
}

// Writes the derived values of the scope's employees from the row id `from` on, each row as it is read.
int writeEmployees(const QSqlDatabase &db, const CalculatedFieldsScope &scope, qint64 from,
                   CancelCheck &check, bool &gotMainLocation)
{
    QStringList assignments;
    for (Column c : kDerived)
        assignments.append(QLatin1Char('"') + QLatin1String(kColumns[c]) + QLatin1String("\" = ?"));
    data::PreparedStatement update(db, QStringLiteral("UPDATE \"Employee\" SET ") +
                                           assignments.join(QLatin1String(", ")) +
                                           QStringLiteral(" WHERE rowid = ?"));
    int written = 0;
    forEachEmployeeChange(db, employeesOf(scope, from), check, gotMainLocation,
                          [&](qint64 rowId, const QVariantList &derived) {
                              for (int i = 0; i < derived.size(); ++i)
                                  update.bind(i, derived.at(i));
                              update.bind(int(derived.size()), rowId);
                              update.exec();
                              written += update.rowsAffected();
                              return true;
                          });
    return written;
}

bool needsFixing(const QVariant &payType)
{
    return payType.toString() != normalizedPayType(payType.toString());
}

const QString kWagePayTypes = QStringLiteral("SELECT DISTINCT \"PayType\" FROM \"Wages\"");

// Whether a wage row of the scope holds a pay type the pass would change.
bool wagesNeedFixing(const QSqlDatabase &db, const CalculatedFieldsScope &scope)
{
    return !readRows(db, kWagePayTypes, wagesOf(scope),
                     [](const data::ForwardReader &reader) { return !needsFixing(reader.value(0)); });
}

// Every wage row: one statement for each distinct stored value that needs another (they are few).
int writeAllWagePayTypes(const QSqlDatabase &db)
{
    QVariantList fixes;
    readRows(db, kWagePayTypes, {}, [&fixes](const data::ForwardReader &reader) {
        if (needsFixing(reader.value(0)))
            fixes.append(reader.value(0));
        return true;
    });
    data::PreparedStatement update(
        db, QStringLiteral("UPDATE \"Wages\" SET \"PayType\" = ? WHERE \"PayType\" IS ?"));
    int written = 0;
    for (const QVariant &stored : fixes) {
        update.bind(0, normalizedPayType(stored.toString()));
        update.bind(1, stored);
        update.exec();
        written += update.rowsAffected();
    }
    return written;
}

// The wage rows of the scope's employees, each written as it is read.
int writeWagePayTypes(const QSqlDatabase &db, const CalculatedFieldsScope &scope)
{
    if (!scope.ssns && !scope.rowIds)
        return writeAllWagePayTypes(db);
    data::PreparedStatement update(db,
                                   QStringLiteral("UPDATE \"Wages\" SET \"PayType\" = ? WHERE rowid = ?"));
    int written = 0;
    readRows(db, QStringLiteral("SELECT rowid, \"PayType\" FROM \"Wages\""), wagesOf(scope),
             [&](const data::ForwardReader &reader) {
                 const QVariant stored = reader.value(1);
                 if (!needsFixing(stored))
                     return true;
                 update.bind(0, normalizedPayType(stored.toString()));
                 update.bind(1, reader.integer(0));
                 update.exec();
                 written += update.rowsAffected();
                 return true;
             });
    return written;
}

const QString kMainLocationRow =
    QStringLiteral("SELECT 1 FROM \"Locations\" WHERE \"LocationName\" = ? LIMIT 1");
const QString kAnyLocation = QStringLiteral("SELECT 1 FROM \"Locations\" LIMIT 1");

bool locationsEmpty(const QSqlDatabase &db)
{
    data::ForwardReader reader(db, kAnyLocation);
    return !reader.next();
}

// Adds the location when Locations is empty or, when the employees were given that location, no row
// names it: one statement that writes, so it looks at the table as it is under the write lock.
bool addMainLocation(const QSqlDatabase &db, bool gotMainLocation)
{
    data::PreparedStatement insert(
        db, QStringLiteral("INSERT INTO \"Locations\" (\"LocationName\", \"LocationID\") SELECT ?, ? "
                           "WHERE NOT EXISTS (%1)")
                .arg(gotMainLocation ? kMainLocationRow : kAnyLocation));
    insert.bind(0, kMainLocation);
    insert.bind(1, QStringLiteral("0001"));
    if (gotMainLocation)
        insert.bind(2, kMainLocation);
    insert.exec();
    return insert.rowsAffected() > 0;
}

// Looks without the write lock for something to write, so that a pass over a database in order keeps no
// other copy waiting. When there is, writes in one transaction that `begin` opens, reading and writing row
// by row from the first employee to change on: each row is read under the write lock, so what is written
// is derived from what the row holds then, and only the current row is held in memory.
template <typename Begin>
CalculatedFieldsResult passInTwoSteps(const QSqlDatabase &db, const CalculatedFieldsScope &scope, Begin begin)
{
    CancelCheck check(scope.cancelled);
    const std::optional<qint64> firstChange = firstEmployeeChange(db, scope, check);
    if (!firstChange && !wagesNeedFixing(db, scope) && !locationsEmpty(db))
        return {};
    if (scope.cancelled && scope.cancelled())
        throw data::Abort();
    data::Transaction transaction = begin();
    CalculatedFieldsResult result;
    bool gotMainLocation = false;
    if (firstChange)
        result.employees = writeEmployees(db, scope, *firstChange, check, gotMainLocation);
    result.wages = writeWagePayTypes(db, scope);
    result.locationAdded = addMainLocation(db, gotMainLocation);
    transaction.commit();
    return result;
}

} // namespace

CalculatedFieldsResult updateCalculatedFields(data::Database &database, const CalculatedFieldsScope &scope)
{
    // Inside the caller's transaction the guard joins it.
    return passInTwoSteps(database.connection(), scope,
                          [&database]() -> data::Transaction { return data::Transaction(database); });
}

CalculatedFieldsResult updateCalculatedFields(QSqlDatabase &connection, const CalculatedFieldsScope &scope)
{
    return passInTwoSteps(connection, scope,
                          [&connection]() -> data::Transaction { return data::Transaction(connection); });
}

bool addMainLocation(data::Database &database)
{
    data::Transaction transaction(database);
    const bool added = addMainLocation(database.connection(), true);
    transaction.commit();
    return added;
}

CalculatedFieldsFiller::CalculatedFieldsFiller(const QStringList &fields) : m_source(ColumnCount, -1)
{
    for (int c = 0; c < ColumnCount; ++c) {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (fields.at(i).compare(QLatin1String(kColumns[c]), Qt::CaseInsensitive) == 0)
                m_source[c] = int(i);
        }
    }
    for (Column c : kDerived) {
        if (m_source.at(c) < 0)
            m_added.append(c);
    }
}

QStringList CalculatedFieldsFiller::addedFields() const
{
    QStringList names;
    for (int c : m_added)
        names.append(QLatin1String(kColumns[c]));
    return names;
}

bool CalculatedFieldsFiller::fill(QVariantList &values, QVariantList &added) const
{
    QVariantList row(ColumnCount);
    for (int c = 0; c < ColumnCount; ++c) {
        if (const int i = m_source.at(c); i >= 0)
            row[c] = derivationValue(c, values.at(i));
    }
    bool gotMainLocation = false;
    const QVariantList out = derivedValues(row, gotMainLocation);
    for (Column c : kDerived) {
        if (const int i = m_source.at(c); i >= 0)
            values[i] = out[c];
    }
    added.resize(m_added.size());
    for (qsizetype j = 0; j < m_added.size(); ++j)
        added[j] = out[m_added.at(j)];
    return gotMainLocation;
}

} // namespace kodal::employees
