// Layout: the axis of a list or a snapping scroll view.
#pragma once

#include "framework/foundation/core/EnumName.h"
#include "platform/engine/serialize/Fields.h"

namespace Ostrel {

enum class Layout : int { Vertical = 0, Horizontal = 1 };
OSTREL_ENUM_NAMES(Layout, Vertical, Horizontal)
ENGINE_ENUM_NAMES(Layout, {Layout::Vertical, "Vertical"}, {Layout::Horizontal, "Horizontal"})

} // namespace Ostrel
