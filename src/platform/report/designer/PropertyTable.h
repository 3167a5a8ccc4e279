#pragma once

#include "platform/report/model/ReportTemplate.h"

#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

// The properties the inspector offers for each component kind: how each reads and writes a component, and
// which editor it takes. A write answers an error text for a value it refuses (and leaves the component as
// it was), empty when it took the value.
namespace kodal::report {

enum class PropertyEditor { Text, Number, Bool, Choice, Font, Colour, View, Field, Expression, Picture };

struct PropertyDef
{
    QString name;
    PropertyEditor editor = PropertyEditor::Text;
    std::function<bool(ComponentKind)> applies;
    std::function<QVariant(const Component &)> read;
    std::function<QString(Component &, const QVariant &)> write;
    QStringList choices; // for Choice
};

const std::vector<PropertyDef> &propertyDefs();
const PropertyDef *propertyDef(const QString &name);

// The template's own choices for a property: group names for the reset group (none for a fixed list).
QStringList templateChoices(const ReportTemplate &report, const PropertyDef &def);

// Conversions between the template's font and Qt's (point size, style; family as named).
FontSpec fontSpecOf(const QFont &font);
QFont qFontOf(const FontSpec &fontSpec);

} // namespace kodal::report
