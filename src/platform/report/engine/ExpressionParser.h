#pragma once

// Text to the parsed form. Internal to the engine library; Expression::parse is the way in.
#include "platform/report/engine/ExpressionNode.h"

namespace kodal::report::expression {

// Throws ExpressionError naming the 1-based position and what was expected there.
std::unique_ptr<Expression::Node> parseText(const QString &text);

} // namespace kodal::report::expression
