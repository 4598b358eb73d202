/*
 * Reuses FitInParent's scaling and replaces only the vertical placement, clamping a height
 * remembered at Awake.
 */
#include "game/core/widgets/KeepInRoom.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/ui/RectTransform.h"

namespace Corbell::Game {

void KeepInRoom::DeclareFields(Engine::FieldList<KeepInRoom>& f) { f.Inherit<FitInParent>(); }

void KeepInRoom::Awake() {
    // Must be read before the base Awake, whose Fit may already move the rect.
    if (const Engine::RectTransform* own = Engine::RectTransform::Of(this)) m_LaidOutY = own->anchoredPosition().y;
    FitInParent::Awake();
}

float KeepInRoom::CentreY(float roomHeight, float height) const {
    // The centre's lowest and highest places that keep the rect in the room.
    const float lowest = -roomHeight / 2 + m_Bottom + height / 2;
    const float highest = roomHeight / 2 - m_Top - height / 2;
    // Room 1000, top 200, bottom 0, height 600: the range is -200 to 0, so 50 becomes 0.
    return ClampOrMiddle(m_LaidOutY, lowest, highest);
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::KeepInRoom, Corbell::Game::FitInParent)
ENGINE_REGISTER_FIELDS(Corbell::Game::KeepInRoom)
