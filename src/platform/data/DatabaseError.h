#pragma once

#include <QString>

#include <exception>

class QSqlError;

namespace kodal::data {

// An error of the data engine. The driver's own message is always kept for the user; the kind lets callers
// tell a duplicate key from other failures without parsing text.
class DatabaseError : public std::exception
{
public:
    enum class Kind {
        General,      // any other failure of the database
        KeyViolation, // a second row with the same unique key
        Locked,       // the table or database is held by another user
        Validation,   // a value the column does not take (too long, missing, not a date...)
        NotFound,     // a table, field or file that does not exist
        BadFile,      // a data directory or file that cannot be used
    };

    DatabaseError(Kind kind, QString message, QString fieldName = {});

    // Classifies an error of Qt SQL, keeping the driver's text.
    static DatabaseError fromSql(const QSqlError &error, const QString &context = {});
    // Classifies a driver's error code and text.
    static DatabaseError classify(const QString &nativeCode, const QString &driverText, const QString &context = {});

    Kind kind() const { return m_kind; }
    bool isKeyViolation() const { return m_kind == Kind::KeyViolation; }
    const QString &message() const { return m_message; }
    const QString &fieldName() const { return m_fieldName; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    Kind m_kind;
    QString m_message;
    QString m_fieldName;
    QByteArray m_utf8;
};

// The silent abort: a before-event throws it to veto the action; callers let it pass without a message.
class Abort : public std::exception
{
public:
    const char *what() const noexcept override { return "operation aborted"; }
};

} // namespace kodal::data
