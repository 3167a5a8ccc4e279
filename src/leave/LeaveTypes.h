#pragma once

#include <QString>

#include <array>

namespace kodal::leave {

// The leave types that have balances, in the order the balances are kept. Leave of any other type counts in
// no balance.
inline const std::array<QString, 4> kLeaveTypes = {QStringLiteral("Vacation"), QStringLiteral("Sick"),
                                                   QStringLiteral("Personal"), QStringLiteral("Other")};

inline bool isLeaveType(const QString &type)
{
    for (const QString &known : kLeaveTypes) {
        if (known == type)
            return true;
    }
    return false;
}

// A balance column of a type, quoted for SQL: column(QStringLiteral("Cur%1"), "Sick") is "CurSick". Only
// for the types above: the name goes into the statement's text.
inline QString balanceColumn(const QString &pattern, const QString &type)
{
    return QLatin1Char('"') + pattern.arg(type) + QLatin1Char('"');
}

} // namespace kodal::leave
