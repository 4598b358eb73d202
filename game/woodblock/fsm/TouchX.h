// Mouse and touch input for the wood mode: a press began, is held, has
// ended, and the object under the pointer (UI first unless ignored, then a
// 3D ray from the main camera against every layer but "UI").
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace Engine {
class SceneObject;
}

namespace Tamsworth::Game {

struct TouchStateX {
    TouchStateX(Engine::Vector3 pos_, Engine::SceneObject* target_);
    Engine::Vector3 pos;
    Engine::Handle<Engine::SceneObject> target;
};

class TouchX {
public:
    static Engine::Vector3 curTouchPosition();
    // Null without a new press in this frame; otherwise the state, whose
    // target may be empty. The ray passes through the objects `passThrough`
    // answers true for (to the next one behind).
    using PassThrough = bool (*)(const Engine::SceneObject*);
    static std::unique_ptr<TouchStateX> GetTouchBegan(bool ignoreUI, PassThrough passThrough = nullptr);
    static bool GetTouchStay();
    static bool GetTouchEnd();
    // The UI objects under a screen point, topmost first (each logged).
    static std::vector<Engine::SceneObject*> GetObjectOverUI(Engine::Vector2 screenPosition);
    static bool IsPointerOverUIObject(Engine::Vector2 screenPosition);
};

} // namespace Tamsworth::Game
