#pragma once

#include <QIcon>
#include <QStyle>

class QWidget;

namespace kodal::widgets {

// A standard icon of the widget's style, made once per style: the style builds each icon afresh by reading
// its image files, and an editor page holds dozens of date and memo boxes that show one.
QIcon standardIcon(const QWidget &widget, QStyle::StandardPixmap which);

} // namespace kodal::widgets
