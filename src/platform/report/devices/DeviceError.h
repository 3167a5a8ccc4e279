#pragma once

#include <QString>
#include <stdexcept>

namespace kodal::report {

// A file a device could not write (no permission, disk full); the message names the file and the reason.
class DeviceError : public std::runtime_error
{
public:
    explicit DeviceError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace kodal::report
