#pragma once

#include <QDate>
#include <QDateTime>

namespace kodal::system {

// The program's clock. Tests fix it; everything that reads "today" or "now" asks here.
class Clock
{
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    static void setFixed(const QDateTime &when); // an invalid time lets the real clock run again
};

} // namespace kodal::system
