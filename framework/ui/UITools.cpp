/*
 * Applies one setting to a scene object and everything below it. A null root is ignored, and the
 * true passed to each tree query takes in inactive objects, so UI can be prepared while it is
 * still hidden.
 */
#include "framework/ui/UITools.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"

namespace Ostrel {

void UITools::SetObjectLayer(Engine::SceneObject* root, int layer) {
    if (root == nullptr) return;
    for (Engine::SceneObject* go : root->CollectTree(true)) go->layer(layer);
}

void UITools::SetGraphicRaycasterState(Engine::SceneObject* root, bool state) {
    if (root == nullptr) return;
    for (Engine::GraphicRaycaster* caster : root->GetComponentsInChildren<Engine::GraphicRaycaster>(true))
        caster->enabled(state);
}

void UITools::SetCanvasState(Engine::SceneObject* root, bool state) {
    if (root == nullptr) return;
    for (Engine::Canvas* canvas : root->GetComponentsInChildren<Engine::Canvas>(true)) canvas->enabled(state);
}

} // namespace Ostrel
