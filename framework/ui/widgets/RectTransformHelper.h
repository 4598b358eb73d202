// Rectangle utilities: viewport corners of a rect under the UI camera.
#pragma once

#include <array>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/UI.h"

namespace Ostrel {

class RectTransformHelper {
public:
    // The UI camera's viewport points of the target's bottom-left and
    // top-right world corners; zeros without a target or a UI camera.
    static std::array<Engine::Vector2, 2> GetRectTransformViewPort(Engine::RectTransform* target);

private:
    static inline std::array<Engine::Vector3, 4> m_TempPosArray{};
};

} // namespace Ostrel
