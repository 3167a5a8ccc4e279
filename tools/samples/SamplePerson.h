#pragma once

#include <QString>

namespace kodal::samples {

// A person's name with the two derived forms the employee and applicant lists show.
struct SamplePerson
{
    QString first;
    QString init; // middle initial, may be empty
    QString last;

    // "Ann B. Cole", or "Ann Cole" without an initial.
    QString firstLast() const
    {
        return init.isEmpty() ? first + QLatin1Char(' ') + last
                              : first + QLatin1Char(' ') + init + QLatin1String(". ") + last;
    }

    // "Cole, Ann B.", or "Cole, Ann" without an initial.
    QString lastFirst() const
    {
        return init.isEmpty()
                   ? last + QLatin1String(", ") + first
                   : last + QLatin1String(", ") + first + QLatin1Char(' ') + init + QLatin1Char('.');
    }
};

} // namespace kodal::samples
