// Layout: the axis of a list or a snapping scroll view.
#pragma once

#include "framework/foundation/core/EnumFieldNames.h"

namespace Ostrel {

enum class Layout : int { Vertical = 0, Horizontal = 1 };
OSTREL_ENUM_FIELD_NAMES(Layout, Vertical, Horizontal)

} // namespace Ostrel
