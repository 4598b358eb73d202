// Switches over a whole object tree (the object and all its children,
// inactive ones included): rendering layer, pointer hit-testers, canvases.
#pragma once

namespace Engine {
class GameObject;
}

namespace Ostrel {

class UITools {
public:
    // Shown UI and hidden (parked or pooled) UI.
    static constexpr int kShowLayer = 5;
    static constexpr int kHideLayer = 10;

    static void SetObjectLayer(Engine::GameObject* root, int layer);
    static void SetGraphicRaycasterState(Engine::GameObject* root, bool state);
    static void SetCanvasState(Engine::GameObject* root, bool state);
};

} // namespace Ostrel
