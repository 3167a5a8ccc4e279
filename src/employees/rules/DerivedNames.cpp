#include "employees/rules/DerivedNames.h"

namespace kodal::employees {

namespace {

struct Parts
{
    QString first;
    QString init;
    QString last;
    bool empty = false;
};

Parts partsOf(const QVariant &first, const QVariant &init, const QVariant &last, NullNameParts nulls)
{
    Parts parts{first.toString().trimmed(), init.toString().trimmed(), last.toString().trimmed()};
    // The initial is optional either way; the first and last names are what the rule may insist on.
    parts.empty = nulls == NullNameParts::EmptyName && (parts.first.isEmpty() || parts.last.isEmpty());
    return parts;
}

// Joins the parts that hold text, so a missing part never leaves a stray blank or comma behind.
QString joined(const QString &left, const QString &separator, const QString &right)
{
    if (left.isEmpty())
        return right;
    if (right.isEmpty())
        return left;
    return left + separator + right;
}

QString withInitial(const QString &first, const QString &init)
{
    return init.isEmpty() ? first : joined(first, QStringLiteral(" "), init + QLatin1Char('.'));
}

} // namespace

QString firstLastName(const QVariant &first, const QVariant &init, const QVariant &last, NullNameParts nulls)
{
    const Parts parts = partsOf(first, init, last, nulls);
    if (parts.empty)
        return {};
    return joined(withInitial(parts.first, parts.init), QStringLiteral(" "), parts.last);
}

QString lastFirstName(const QVariant &first, const QVariant &init, const QVariant &last, NullNameParts nulls)
{
    const Parts parts = partsOf(first, init, last, nulls);
    if (parts.empty)
        return {};
    return joined(parts.last, QStringLiteral(", "), withInitial(parts.first, parts.init));
}

QString cityStateZip(const QString &city, const QString &state, const QString &postalCode)
{
    if (city.isEmpty() || state.isEmpty() || postalCode.isEmpty())
        return {};
    return city + QLatin1String(", ") + state + QLatin1Char(' ') + postalCode;
}

QString normalizedPayType(const QString &payType)
{
    return payType.contains(QLatin1Char('S')) ? QStringLiteral("Salaried") : QStringLiteral("Hourly");
}

} // namespace kodal::employees
