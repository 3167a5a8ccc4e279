#include "platform/data/DatabaseError.h"

#include <QSqlError>

namespace kodal::data {

DatabaseError::DatabaseError(Kind kind, QString message, QString fieldName)
    : m_kind(kind), m_message(std::move(message)), m_fieldName(std::move(fieldName)),
      m_utf8(m_message.toUtf8())
{
}

namespace {

// A row the table refuses: any constraint (NOT NULL 1299, CHECK 275, a trigger's RAISE 1811, ...; the base
// code 19 from drivers without extended codes), a value too big (18) or of the wrong kind (20).
bool isRefusal(const QString &code)
{
    bool ok = false;
    const int value = code.toInt(&ok);
    const int primary = value & 0xFF;
    return ok && (primary == 19 || primary == 18 || primary == 20);
}

} // namespace

DatabaseError DatabaseError::fromSql(const QSqlError &error, const QString &context)
{
    const QString driverText = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return classify(error.nativeErrorCode(), driverText, context);
}

DatabaseError DatabaseError::classify(const QString &code, const QString &driverText, const QString &context)
{
    Kind kind = Kind::General;
    // SQLite's extended codes: 1555 primary key, 2067 unique, 19 constraint (older drivers report the base
    // code only, so the message decides then); 5 busy and 6 locked.
    if (code == QLatin1String("1555") || code == QLatin1String("2067") ||
        driverText.contains(QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive) ||
        driverText.contains(QLatin1String("PRIMARY KEY must be unique"), Qt::CaseInsensitive) ||
        driverText.contains(QLatin1String("duplicate key"), Qt::CaseInsensitive)) {
        kind = Kind::KeyViolation;
    } else if (code == QLatin1String("5") || code == QLatin1String("6") ||
               driverText.contains(QLatin1String("database is locked"), Qt::CaseInsensitive)) {
        kind = Kind::Locked;
    } else if (isRefusal(code) || driverText.contains(QLatin1String("NOT NULL constraint failed"))) {
        kind = Kind::Validation;
    } else if (code == QLatin1String("26") || driverText.contains(QLatin1String("not a database"))) {
        kind = Kind::BadFile;
    }
    QString message = driverText.trimmed();
    if (message.isEmpty())
        message = QStringLiteral("Unknown database error.");
    // The wait for another copy of the program's save was given up: say what happened and what to do, and
    // keep the database's own words for whoever looks into it.
    if (kind == Kind::Locked)
        message = QStringLiteral("Another Kodal user was saving to the database and the wait for it was given "
                                 "up, so this was not done. Please try again in a moment.") +
                  QStringLiteral("\n(") + message + QLatin1Char(')');
    if (!context.isEmpty())
        message = context + QLatin1Char('\n') + message;
    return DatabaseError(kind, message);
}

} // namespace kodal::data
