#pragma once

#include "platform/report/model/ReportTemplate.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

// The readable names of the template's enumerations, in declaration order. They are what a stored template
// holds ("Label", "GroupHeader", "Sum", "Between"), so a name once written is never changed; the designer
// offers the same lists in its palette and property inspector.
namespace kodal::report {

template <typename E> const std::vector<std::pair<QString, E>> &enumNames();

template <> const std::vector<std::pair<QString, ComponentKind>> &enumNames<ComponentKind>();
template <> const std::vector<std::pair<QString, TextAlignment>> &enumNames<TextAlignment>();
template <> const std::vector<std::pair<QString, CalcFunction>> &enumNames<CalcFunction>();
template <> const std::vector<std::pair<QString, ResetScope>> &enumNames<ResetScope>();
template <> const std::vector<std::pair<QString, SystemVariableKind>> &enumNames<SystemVariableKind>();
template <> const std::vector<std::pair<QString, ShapeKind>> &enumNames<ShapeKind>();
template <> const std::vector<std::pair<QString, LineOrientation>> &enumNames<LineOrientation>();
template <> const std::vector<std::pair<QString, ChartKind>> &enumNames<ChartKind>();
template <> const std::vector<std::pair<QString, BandKind>> &enumNames<BandKind>();
template <> const std::vector<std::pair<QString, PageOrientation>> &enumNames<PageOrientation>();
template <> const std::vector<std::pair<QString, JoinKind>> &enumNames<JoinKind>();
template <> const std::vector<std::pair<QString, CriterionOperator>> &enumNames<CriterionOperator>();
template <> const std::vector<std::pair<QString, DataViewKind>> &enumNames<DataViewKind>();

// Every component kind with its name, for the designer's palette.
inline const std::vector<std::pair<QString, ComponentKind>> &componentKinds()
{
    return enumNames<ComponentKind>();
}

// The name of a value; empty for a value outside the list (a cast from a number nobody checked).
template <typename E> QString enumName(E value)
{
    for (const auto &[name, v] : enumNames<E>()) {
        if (v == value)
            return name;
    }
    return {};
}

// The value of a name, exactly as written; nothing for a name the list does not hold.
template <typename E> std::optional<E> enumFromName(QStringView name)
{
    for (const auto &[n, v] : enumNames<E>()) {
        if (n == name)
            return v;
    }
    return std::nullopt;
}

} // namespace kodal::report
