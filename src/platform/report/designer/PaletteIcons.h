#pragma once

#include "platform/report/model/ReportTemplate.h"

#include <QIcon>

#include <optional>

// The palette's pictures, drawn here so the whole palette fits one row on a laptop screen whatever icon theme
// the desktop has. A data-aware kind is its plain kind's picture with a small database drum in the corner.
namespace kodal::report {

// The picture of a component kind; nothing = the selecting arrow.
QIcon paletteIcon(std::optional<ComponentKind> kind);

} // namespace kodal::report
