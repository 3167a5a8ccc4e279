#include "platform/report/devices/DeviceError.h"
#include "platform/report/devices/ExportDevices.h"

namespace kodal::report {

// A stand-in until the device is written.
std::unique_ptr<PageSink> createEmfDevice(const QString &)
{
    throw DeviceError(QStringLiteral("This file type cannot be written yet."));
}

} // namespace kodal::report
