// Rectangle utilities: viewport corners under the UI camera, placing a rect
// between locating points, following another rect's size.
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

class SizeAdjuster : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<SizeAdjuster>& f);

    Engine::Handle<Engine::RectTransform> m_Target;
    Engine::Vector2 m_Offset;

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::Handle<Engine::RectTransform> m_SelfTransform;
};

} // namespace Ostrel
