#pragma once

#include <QDir>
#include <QString>
#include <stdexcept>

namespace kodal::report {

// A file a device could not write (no permission, disk full); the message names the file and the reason.
class DeviceError : public std::runtime_error
{
public:
    explicit DeviceError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}

    // The one wording every device uses for a file it could not write.
    static DeviceError cannotWrite(const QString &path, const QString &reason)
    {
        return DeviceError(QStringLiteral("The file \"%1\" cannot be written: %2")
                               .arg(QDir::toNativeSeparators(path), reason));
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace kodal::report
