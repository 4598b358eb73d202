/*
 * Holds independent layout aids that share no state. BuildRect sizes a container from the extent
 * of its active children. AdapterBg places its object in front of the main camera when it starts
 * and scales it to the view at that moment. PosTools maps a world point into a canvas by way of
 * the screen.
 */
#include "game/core/widgets/LayoutHelpers.h"

#include <cmath>

#include "framework/foundation/core/Log.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Corbell::Game {

// ---- GameContentSizeFitter ---------------------------------------------------------------

void GameContentSizeFitter::DeclareFields(Engine::FieldList<GameContentSizeFitter>& f) {
    f.Add("offset", &GameContentSizeFitter::offset);
}

void GameContentSizeFitter::BuildRect() {
    auto* own = GetComponent<Engine::RectTransform>();
    if (own == nullptr) return;
    float top = -1, bottom = -1;
    bool first = true;
    for (int i = 0; i < transform()->childCount(); ++i) {
        Engine::Transform* t = transform()->GetChild(i);
        auto* child = t->sceneObject()->GetComponent<Engine::RectTransform>();
        // Inactive children and those without a rectangle take up no space.
        if (child == nullptr || !t->sceneObject()->activeOwn()) continue;
        float y = t->localPosition().y, h = child->rect().height, py = child->pivot().y;
        // The pivot divides the height around y: with y = -50, height 100 and pivot 0.5 the top is
        // 0 and the bottom -100.
        float tp = y + h * (1 - py), b = y - h * py;
        // The first counted child sets both edges regardless of the starting -1; otherwise
        // children lying wholly below it, say with a top of -20, would leave the top at -1.
        if (first || tp > top) top = tp;
        if (first || b < bottom) bottom = b;
        first = false;
    }
    // Children reaching from 0 down to -250 with an offset of 20 give 270; with no counted child
    // the offset alone is the height.
    float height = first ? offset : top - bottom + offset;
    own->SetSizeWithCurrentAnchors(Engine::RectAxis::Vertical, height);
}

// ---- AdapterBg ---------------------------------------------------------------------------

void AdapterBg::DeclareFields(Engine::FieldList<AdapterBg>& f) {
    f.Add("IsOrthographic", &AdapterBg::IsOrthographic).Add("BgDistance", &AdapterBg::BgDistance);
}

void AdapterBg::Start() {
    Engine::Camera* camera = Engine::Camera::main();
    if (camera == nullptr) {
        Ostrel::Log::w("AdapterBg: no main camera");
        return;
    }
    if (IsOrthographic) AdapterOrthographic(*camera);
    else AdapterPerspective(*camera);
}

void AdapterBg::AdapterOrthographic(const Engine::Camera& camera) {
    Engine::Transform* cam = camera.transform();
    transform()->position(cam->position() + cam->forward() * BgDistance);
    float size = camera.orthographicSize();
    // The orthographic size is half the view's height, so size 5 and aspect 1.5 give a scale of 15
    // by 10. This fills the view for a picture one unit wide and high, whatever BgDistance is.
    transform()->localScale(Engine::Vector3(camera.aspect() * 2 * size, 2 * size, 1));
}

void AdapterBg::AdapterPerspective(const Engine::Camera& camera) {
    Engine::Transform* cam = camera.transform();
    transform()->position(cam->position() + cam->forward() * BgDistance);
    // Here the visible height grows with distance: a field of view of 90 degrees at distance 10
    // gives 2 * 10 * tan(45 degrees) = 20.
    float h = 2 * BgDistance * std::tan(camera.fieldOfView() * 0.5f * 0.017453292f);
    transform()->localScale(Engine::Vector3(camera.aspect() * h, h, 1));
}

// ---- PosTools ----------------------------------------------------------------------------

Engine::Vector2 PosTools::ConvertWorldToUIPos(Engine::Vector3 worldPos, const Engine::Canvas* canvas) const {
    Engine::Camera* main = Engine::Camera::main();
    // A missing camera or canvas yields a default vector, which the caller cannot tell from a
    // converted position.
    if (main == nullptr || canvas == nullptr) return {};
    Engine::Vector3 screen = main->WorldToScreenPoint(worldPos);
    auto* rect = canvas->GetComponent<Engine::RectTransform>();
    Engine::Vector2 local;
    // The main camera projected the point to the screen, but the way back into the rectangle needs
    // the canvas's own camera, which may be a different one.
    Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, {screen.x, screen.y}, canvas->worldCamera(),
                                                                     local);
    return local;
}

} // namespace Corbell::Game

ENGINE_REGISTER_COMPONENT(Corbell::Game::GameContentSizeFitter)
ENGINE_REGISTER_FIELDS(Corbell::Game::GameContentSizeFitter)
ENGINE_REGISTER_COMPONENT(Corbell::Game::CustomShaderFinder)
ENGINE_REGISTER_COMPONENT(Corbell::Game::AdapterBg)
ENGINE_REGISTER_FIELDS(Corbell::Game::AdapterBg)
