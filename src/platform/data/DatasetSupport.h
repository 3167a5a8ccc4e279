#pragma once

// Small helpers the parts of Dataset share; not for use outside the data engine.

#include "platform/data/Dataset.h"

namespace kodal::data::detail {

inline DatabaseError stateError(const Dataset &ds, const QString &what)
{
    return DatabaseError(DatabaseError::Kind::General, QStringLiteral("%1: %2").arg(ds.name(), what));
}

inline bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

} // namespace kodal::data::detail
