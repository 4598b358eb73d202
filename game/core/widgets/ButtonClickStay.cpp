/*
 * A press starts a routine that fires the action and shortens the interval step by step until
 * release. The click flag says whether a press is held, and m_Press tells a routine whether that
 * press is still its own.
 */
#include "game/core/widgets/ButtonClickStay.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/Selectable.h"

#include <algorithm>

namespace Corbell::Game {

void ButtonClickStay::DeclareFields(Engine::FieldList<ButtonClickStay>& f) { f.Add("interval", &ButtonClickStay::interval); }

void ButtonClickStay::Start() { btn = sceneObject()->GetComponent<Engine::Button>(); }

bool ButtonClickStay::Interactable() const {
    const Engine::Button* b = btn.Get();
    return b != nullptr && b->interactable();
}

void ButtonClickStay::OnPointerDown(Engine::PointerEventData&) {
    if (!btn) btn = sceneObject()->GetComponent<Engine::Button>();
    // While one press is held, a second pointer going down must not start another loop.
    if (!Interactable() || click) return;
    click = true;
    StartRoutine(Repeat(++m_Press));
}

void ButtonClickStay::OnPointerUp(Engine::PointerEventData&) {
    click = false;
    interval = kStartInterval;
}

Engine::Routine ButtonClickStay::Repeat(int press) {
    while (click && press == m_Press && Interactable()) {
        // From 0.95 the steps give 0.7, 0.45 and 0.2; the next would be -0.05, which the line
        // below lifts to 0.1.
        if (interval >= 0.1f) interval -= 0.25f;
        interval = std::max(0.1f, interval);
        if (clickAction) clickAction();
        co_await Engine::WaitGameSeconds{interval};
    }
}

} // namespace Corbell::Game

ENGINE_REGISTER_COMPONENT(Corbell::Game::ButtonClickStay)
ENGINE_REGISTER_FIELDS(Corbell::Game::ButtonClickStay)
