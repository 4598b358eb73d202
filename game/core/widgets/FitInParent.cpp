/*
 * Fit reads the parent's rect afresh on each call, sets the uniform scale first, then the vertical
 * place for the scaled height, which CentreY supplies; x is kept.
 */
#include "game/core/widgets/FitInParent.h"

#include <algorithm>

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"

namespace Corbell::Game {

void FitInParent::DeclareFields(Engine::FieldList<FitInParent>& f) {
    f.Add("m_Top", &FitInParent::m_Top)
        .Add("m_Bottom", &FitInParent::m_Bottom)
        .Add("m_MaxScale", &FitInParent::m_MaxScale);
}

void FitInParent::Fit() {
    Engine::RectTransform* own = Engine::RectTransform::Of(this);
    Engine::RectTransform* parent = own ? own->parentRect() : nullptr;
    if (parent == nullptr) return;
    const Engine::Rect room = parent->rect();
    const Engine::Rect size = own->rect();
    if (size.width <= 0 || size.height <= 0) return;
    // At least 1, so this ratio stays positive when the margins take up the whole parent.
    const float height = std::max(room.height - m_Top - m_Bottom, 1.0f);
    // An 800 x 1000 rect in 600 x 800 of room gets min(1, 0.75, 0.8) = 0.75.
    const float scale = std::min({m_MaxScale, room.width / size.width, height / size.height});
    const Engine::Vector3 now = transform()->localScale();
    if (now.x != scale || now.y != scale) transform()->localScale(Engine::Vector3(scale, scale, now.z));
    const Engine::Vector2 place(own->anchoredPosition().x, CentreY(room.height, size.height * scale));
    if (own->anchoredPosition().y != place.y) own->anchoredPosition(place);
}

// Measured from the parent's centre: top 100 and bottom 40 give -30, so the larger top margin
// pushes the rect down.
float FitInParent::CentreY(float /*roomHeight*/, float /*height*/) const { return (m_Bottom - m_Top) / 2; }

} // namespace Corbell::Game

ENGINE_REGISTER_COMPONENT(Corbell::Game::FitInParent)
ENGINE_REGISTER_FIELDS(Corbell::Game::FitInParent)
