/*
 * Start caches the sibling image that the press and release handlers tint; the image does the
 * alpha test itself, so these handlers look at no pixels, and the click handler needs no image at
 * all.
 */
#include "game/core/widgets/PolygonButton.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/ui/Image.h"

namespace Corbell::Game {

void PolygonButton::Start() {
    m_Image = GetComponent<Engine::Image>();
    if (Engine::Image* img = m_Image.Get()) img->alphaHitTestMinimumThreshold(kAlphaThreshold);
}

void PolygonButton::OnPointerClick(Engine::PointerEventData& /*e*/) {
    if (onClick) onClick();
}

void PolygonButton::OnPointerDown(Engine::PointerEventData& /*e*/) {
    if (Engine::Image* img = m_Image.Get()) img->color({0.5f, 0.5f, 0.5f, 1});
}

void PolygonButton::OnPointerUp(Engine::PointerEventData& /*e*/) {
    if (Engine::Image* img = m_Image.Get()) img->color(Engine::Color::white());
}

} // namespace Corbell::Game

ENGINE_REGISTER_COMPONENT(Corbell::Game::PolygonButton)
