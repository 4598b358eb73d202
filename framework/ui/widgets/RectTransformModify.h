// Places and sizes a rect between locating points.
#pragma once

#include <array>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/UI.h"

namespace Ostrel {

class RectTransformModify : public Engine::Component {
public:
    // Fewer than 4 points: nothing. Else centred between the first and third
    // point, sized by their distance on each axis (plus the offsets).
    void SetLocatingPoints(const std::vector<Engine::Vector2>& points);
    void SetLocatingPoints(const std::vector<Engine::Vector2>& points, Engine::Vector2 sizeOffset,
                           Engine::Vector2 positionOffset);

protected:
    void Awake() override;

private:
    Engine::Handle<Engine::RectTransform> m_RectTransform;
};

} // namespace Ostrel
