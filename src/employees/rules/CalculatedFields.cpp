#include "employees/rules/CalculatedFields.h"

#include "employees/rules/DerivedNames.h"
#include "platform/data/Database.h"
#include "platform/data/PreparedStatement.h"
#include "platform/data/RowReader.h"
#include "platform/data/SqlCommand.h"

#include <QDate>

#include <iterator>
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
    QVariantList values; // the derived columns in the order of kDerived, then the SSN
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

// Reads every employee and gathers the rows whose derived values differ from the stored ones.
std::vector<EmployeeChange> employeeChanges(data::Database &database, bool &gotMainLocation)
{
    QStringList names;
    for (const char *c : kColumns)
        names.append(QLatin1Char('"') + QLatin1String(c) + QLatin1Char('"'));
    data::RowReader rows(database, QStringLiteral("SELECT ") + names.join(QLatin1String(", ")) +
                                       QStringLiteral(" FROM \"Employee\""));
    std::vector<EmployeeChange> changes;
    QVariantList row(ColumnCount);
    while (rows.next()) {
        for (int i = 0; i < ColumnCount; ++i)
            row[i] = rows.value(i);
        const QVariantList out = derivedValues(row, gotMainLocation);
        bool changed = false;
        for (Column c : kDerived)
            changed = changed || !same(row[c], out[c]);
        if (!changed)
            continue;
        EmployeeChange change;
        change.values.reserve(std::size(kDerived) + 1);
        for (Column c : kDerived)
            change.values.append(out[c]);
        change.values.append(row[Ssn]);
        changes.push_back(std::move(change));
    }
    return changes;
}

int writeEmployees(data::Database &database, const std::vector<EmployeeChange> &changes)
{
    if (changes.empty())
        return 0;
    QStringList assignments;
    for (Column c : kDerived)
        assignments.append(QLatin1Char('"') + QLatin1String(kColumns[c]) + QLatin1String("\" = ?"));
    data::PreparedStatement update(database, QStringLiteral("UPDATE \"Employee\" SET ") +
                                                 assignments.join(QLatin1String(", ")) +
                                                 QStringLiteral(" WHERE \"SSN\" = ?"));
    for (const EmployeeChange &change : changes) {
        for (int i = 0; i < change.values.size(); ++i)
            update.bind(i, change.values.at(i));
        update.exec();
    }
    return int(changes.size());
}

// The wage history's pay types, one statement per distinct stored value that needs another.
int normalizeWagePayTypes(data::Database &database)
{
    const QList<QVariantHash> types = data::SqlCommand::rows(
        database, QStringLiteral("SELECT DISTINCT \"PayType\" AS Stored FROM \"Wages\""));
    int written = 0;
    for (const QVariantHash &type : types) {
        const QVariant old = type.value(QStringLiteral("Stored"));
        const QString normal = normalizedPayType(old.toString());
        if (old.toString() == normal)
            continue;
        written += data::SqlCommand::exec(
            database, QStringLiteral("UPDATE \"Wages\" SET \"PayType\" = ? WHERE \"PayType\" IS ?"),
            {normal, old.isNull() ? QVariant() : old});
    }
    return written;
}

bool ensureMainLocation(data::Database &database, bool gotMainLocation)
{
    const bool present =
        gotMainLocation
            ? !data::SqlCommand::scalar(
                   database, QStringLiteral("SELECT 1 FROM \"Locations\" WHERE \"LocationName\" = ? LIMIT 1"),
                   {kMainLocation})
                   .isNull()
            : !data::SqlCommand::scalar(database, QStringLiteral("SELECT 1 FROM \"Locations\" LIMIT 1"))
                   .isNull();
    if (present)
        return false;
    data::SqlCommand::exec(database,
                           QStringLiteral("INSERT INTO \"Locations\" (\"LocationName\", \"LocationID\") "
                                          "VALUES (?, ?)"),
                           {kMainLocation, QStringLiteral("0001")});
    return true;
}

} // namespace

CalculatedFieldsResult updateCalculatedFields(data::Database &database)
{
    CalculatedFieldsResult result;
    data::Transaction transaction(database);
    bool gotMainLocation = false;
    const std::vector<EmployeeChange> changes = employeeChanges(database, gotMainLocation);
    result.employees = writeEmployees(database, changes);
    result.wages = normalizeWagePayTypes(database);
    result.locationAdded = ensureMainLocation(database, gotMainLocation);
    transaction.commit();
    return result;
}

} // namespace kodal::employees
