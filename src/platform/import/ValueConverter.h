#pragma once

#include "platform/data/FieldType.h"

#include <QString>
#include <QVariant>

namespace kodal::import {

// A source text as the value of a target field, or why it cannot be one. Empty text is a null value.
// Dates are M/d/yyyy or yyyy-MM-dd; numbers take a sign, a decimal point and correctly placed thousands
// separators ("1,234.50"); currency also a leading "$"; Booleans true/false, yes/no, T/F, Y/N, 1/0.
struct Converted
{
    QVariant value;
    QString error;
};

Converted convertValue(const QString &text, data::FieldType type, int size);

} // namespace kodal::import
