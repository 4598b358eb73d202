// Switches over a whole object tree (the object and all its children,
// inactive ones included): rendering layer, pointer hit-testers, canvases.
#pragma once

namespace Engine {
class SceneObject;
}

namespace Ostrel {

class UITools {
public:
    // Shown UI and hidden (parked or pooled) UI.
    static constexpr int kShowLayer = 5;
    static constexpr int kHideLayer = 10;

    static void SetObjectLayer(Engine::SceneObject* root, int layer);
    static void SetGraphicRaycasterState(Engine::SceneObject* root, bool state);
    static void SetCanvasState(Engine::SceneObject* root, bool state);
};

} // namespace Ostrel
