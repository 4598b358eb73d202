/*
 * Polls the mouse and the first touch and answers, for the current frame, whether a press began,
 * is held or ended. A new press yields a state object with the screen position and the object
 * found there. The search goes to the UI event system first, unless the caller opts out, and falls
 * back to a physics ray from the main camera when no UI object was hit. Nothing is stored between
 * calls, so each answer rests on the input state at that moment.
 */
#include "game/woodblock/fsm/TouchX.h"

#include "platform/engine/LogSink.h"
#include "platform/engine/Layers.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Camera.h"
#include "platform/ui/EventData.h"
#include "platform/ui/UIEventSystem.h"

namespace Tamsworth::Game {

using Engine::Input;
using Engine::TouchPhase;

TouchStateX::TouchStateX(Engine::Vector3 pos_, Engine::SceneObject* target_) : pos(pos_), target(target_) {}

Engine::Vector3 TouchX::curTouchPosition() {
    if (Input::touchSupported() && Input::touchCount() > 0) {
        const Engine::Vector2 p = Input::GetTouch(0).position;
        return {p.x, p.y, 0};
    }
    return Input::mousePosition();
}

std::unique_ptr<TouchStateX> TouchX::GetTouchBegan(bool ignoreUI, PassThrough passThrough) {
    // Either source is enough. Only touch 0 is looked at, so a second finger landing while the
    // first stays down does not count through the touch branch.
    const bool began = Input::GetMouseButtonDown(0) || (Input::touchSupported() && Input::touchCount() > 0 &&
                                                        Input::GetTouch(0).phase == TouchPhase::Began);
    if (!began) return nullptr;
    const Engine::Vector3 pos = curTouchPosition();
    Engine::SceneObject* target = nullptr;
    if (!ignoreUI) {
        // An empty result leaves the target null, which is what lets the ray below run; a UI hit
        // therefore blocks the scene behind it.
        auto ui = GetObjectOverUI({pos.x, pos.y});
        if (!ui.empty()) target = ui.front();
    }
    if (!target) {
        if (Engine::Camera* cam = Engine::Camera::main()) {
            const Engine::Ray ray = cam->ScreenPointToRay(pos);
            const int uiLayer = Engine::Layers::NameToLayer("UI");
            // The mask has one bit per layer: if "UI" were layer 5, ~(1 << 5) clears bit 5 and
            // keeps the rest. A negative index means no such layer and must not reach the shift.
            const int mask = uiLayer >= 0 ? ~(1 << uiLayer) : Engine::Physics::kAllLayers;
            for (const Engine::RaycastHit& hit : Engine::Physics::RaycastAll(ray.origin, ray.direction, 1000.0f, mask)) {
                if (!hit.collider || (passThrough && passThrough(hit.collider->sceneObject()))) continue;
                target = hit.collider->sceneObject();
                break;
            }
        }
    }
    return std::make_unique<TouchStateX>(pos, target);
}

bool TouchX::GetTouchStay() {
    if (Input::GetMouseButton(0)) return true;
    if (!Input::touchSupported() || Input::touchCount() == 0) return false;
    // A touch in its Began phase is not yet a stay, so without a held mouse button the first frame
    // of a touch answers false here.
    const TouchPhase phase = Input::GetTouch(0).phase;
    return phase == TouchPhase::Moved || phase == TouchPhase::Stationary;
}

bool TouchX::GetTouchEnd() {
    if (Input::GetMouseButtonUp(0)) return true;
    return Input::touchSupported() && Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Ended;
}

std::vector<Engine::SceneObject*> TouchX::GetObjectOverUI(Engine::Vector2 screenPosition) {
    std::vector<Engine::SceneObject*> out;
    Engine::UIEventSystem* events = Engine::UIEventSystem::current();
    if (!events) return out;
    Engine::PointerEventData data;
    data.position = screenPosition;
    std::vector<Engine::RaycastResult> results;
    events->RaycastAll(data, results);
    for (const Engine::RaycastResult& r : results) {
        if (!r.sceneObject) continue;
        // Two warnings are written per object found, and this also happens when only
        // IsPointerOverUIObject asks.
        Engine::LogSink::Warning("触摸点下有如下UI");
        Engine::LogSink::Warning(r.sceneObject->name());
        out.push_back(r.sceneObject.Get());
    }
    return out;
}

bool TouchX::IsPointerOverUIObject(Engine::Vector2 screenPosition) { return !GetObjectOverUI(screenPosition).empty(); }

} // namespace Tamsworth::Game
