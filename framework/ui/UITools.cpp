#include "framework/ui/UITools.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"

namespace Ostrel {

void UITools::SetObjectLayer(Engine::GameObject* root, int layer) {
    if (root == nullptr) return;
    for (Engine::GameObject* go : root->CollectTree(true)) go->layer(layer);
}

void UITools::SetGraphicRaycasterState(Engine::GameObject* root, bool state) {
    if (root == nullptr) return;
    for (Engine::GraphicRaycaster* caster : root->GetComponentsInChildren<Engine::GraphicRaycaster>(true))
        caster->enabled(state);
}

void UITools::SetCanvasState(Engine::GameObject* root, bool state) {
    if (root == nullptr) return;
    for (Engine::Canvas* canvas : root->GetComponentsInChildren<Engine::Canvas>(true)) canvas->enabled(state);
}

} // namespace Ostrel
