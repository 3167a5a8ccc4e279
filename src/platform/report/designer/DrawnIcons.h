#pragma once

#include <QIcon>

#include <functional>

class QPainter;

// Pictures the designer draws itself, so its tool bars show a picture on every button whatever the style
// and the desktop's icon theme offer: drawn on a 24-pixel square, at single and double density.
namespace kodal::report {

// A picture drawn by `draw` on a clear 24 × 24 square (antialiased; drawn again at twice the size for
// high-density screens).
QIcon drawnIcon(const std::function<void(QPainter &)> &draw);

// The tool-bar commands that neither the style nor every icon theme has a picture for.
enum class ToolPicture { Cut, Copy, Paste, Groups, PageSetup };

QIcon toolIcon(ToolPicture picture);

} // namespace kodal::report
