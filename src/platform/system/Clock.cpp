/*
 * Keeps one process-wide fixed time; now() returns it while it is valid and the system's local
 * time otherwise.
 */
#include "platform/system/Clock.h"

namespace kodal::system {

namespace {
QDateTime &fixedTime()
{
    static QDateTime fixed;
    return fixed;
}
} // namespace

QDateTime Clock::now()
{
    return fixedTime().isValid() ? fixedTime() : QDateTime::currentDateTime();
}

void Clock::setFixed(const QDateTime &when)
{
    fixedTime() = when;
}

} // namespace kodal::system
