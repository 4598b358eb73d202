// What the picture tests measure on screen: where a rect lies in pixels,
// where the mini-game panel's header ends and the banner's place begins, and
// which buttons are drawn as a bare box instead of a shape (the rounded one
// or a picture of their own).
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Corbell::Game::testing {

// The screen-space rect (pixels, y up) of a rect transform, through its canvas's camera.
inline Engine::Rect ScreenRect(const Engine::RectTransform* rt) {
    const Engine::Canvas* canvas = rt->sceneObject()->GetComponentInParent<Engine::Canvas>();
    const Engine::Camera* cam = canvas ? canvas->rootCanvas()->worldCamera() : nullptr;
    const auto corners = rt->GetWorldCorners();
    const Engine::Vector2 a = Engine::RectTransformUtility::WorldToScreenPoint(cam, corners[0]);
    const Engine::Vector2 b = Engine::RectTransformUtility::WorldToScreenPoint(cam, corners[2]);
    return Engine::Rect(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

// The top of the banner's place (pixels from the screen's foot): 50 dp of a
// 320 dp wide screen.
inline float BannerTop(int screenWidth) { return static_cast<float>(screenWidth) * 50.0f / 320.0f; }

// The bottom of the open mini-game panel's header (pixels from the screen's
// foot); 0 when no panel is open.
inline float HeaderBottom() {
    const Engine::SceneObject* top = Engine::SceneObject::Find("SmallGamePanel(Clone)/Top");
    return top != nullptr ? ScreenRect(top->GetComponent<Engine::RectTransform>()).y : 0.0f;
}

// The shown buttons under `t` that are drawn as a bare box: a visible image
// without a picture (the rounded shape or a drawn one).
inline std::vector<std::string> BareButtons(Engine::Transform* t) {
    std::vector<std::string> out;
    if (t == nullptr) return out;
    for (Engine::Button* b : t->sceneObject()->GetComponentsInChildren<Engine::Button>()) {
        const auto* image = b->sceneObject()->GetComponent<Engine::Image>();
        if (image != nullptr && image->color().a > 0 && image->sprite() == nullptr)
            out.push_back(b->sceneObject()->name());
    }
    return out;
}

} // namespace Corbell::Game::testing
