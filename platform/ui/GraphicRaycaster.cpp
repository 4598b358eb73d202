/*
 * Turns a pointer position into an ordered list of the graphics under it. Raycast handles one
 * canvas: it rejects points outside the view, walks the whole root canvas, tests the graphics
 * whose nearest canvas is its own and appends the hits front first. SortFrontToBack then merges
 * hits gathered from several ray casters, using keys that KeyOf works out from each result and its
 * module. Both order by the same depth numbers, which count from the root canvas so that nested
 * canvases can be compared.
 */
#include "platform/ui/GraphicRaycaster.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <functional>

namespace Engine {
namespace {

// Sort key of one hit, compared field by field from the top; distance prefers the smaller value,
// while the numbers above it prefer the larger. Depth restarts at 0 in each root canvas, which is
// why rootOrder is compared before it.
struct Key {
    bool overlay = true;
    float cameraDepth = 0;
    int sortingOrder = 0;
    int rootOrder = 0;
    int depth = 0;
    float distance = 0;
};

Key KeyOf(const RaycastResult& r, const std::vector<Canvas*>& canvases) {
    Key k;
    GraphicRaycaster* m = r.module.Get();
    Camera* cam = m ? m->eventCamera() : nullptr;
    // A result whose module is null has no camera either, so it sorts among the overlay hits, with
    // rootOrder -1 behind known roots of equal sorting order.
    k.overlay = cam == nullptr;
    k.cameraDepth = cam ? cam->depth() : 0;
    k.sortingOrder = r.sortingOrder;
    Canvas* c = m ? m->canvas() : nullptr;
    k.rootOrder = -1;
    if (c) {
        // A nested canvas takes the place of its root, so hits from both share one rootOrder and
        // are then separated by depth.
        auto it = std::find(canvases.begin(), canvases.end(), c->rootCanvas());
        if (it != canvases.end()) k.rootOrder = static_cast<int>(it - canvases.begin());
    }
    k.depth = r.depth;
    k.distance = r.distance;
    return k;
}

} // namespace

const Camera* PointerEventData::enterEventCamera() const {
    // Looked up through the current hit on each call; null means an overlay canvas or no hit
    // module. pressEventCamera does the same for the hit that was pressed.
    GraphicRaycaster* m = pointerCurrentRaycast.module.Get();
    return m ? m->eventCamera() : nullptr;
}

const Camera* PointerEventData::pressEventCamera() const {
    GraphicRaycaster* m = pointerPressRaycast.module.Get();
    return m ? m->eventCamera() : nullptr;
}

void GraphicRaycaster::DeclareFields(FieldList<GraphicRaycaster>& f) {
    f.Add("hiddenLayerMask", &GraphicRaycaster::m_HiddenLayerMask).Add("ignoreReversedGraphics", &GraphicRaycaster::m_IgnoreReversed);
}

Canvas* GraphicRaycaster::canvas() const { return sceneObject()->GetComponent<Canvas>(); }

Camera* GraphicRaycaster::eventCamera() const {
    Canvas* c = canvas();
    return c ? c->eventCamera() : nullptr;
}

void GraphicRaycaster::SortFrontToBack(std::vector<RaycastResult>& results) {
    if (results.size() < 2) return;
    // Fetched once for the whole sort, so all keys use positions from the same list.
    std::vector<Canvas*> canvases = Canvas::AllCanvases();
    std::vector<std::pair<Key, RaycastResult>> keyed;
    keyed.reserve(results.size());
    // Keys are computed once per result instead of in each comparison. The move is only a cast
    // until the pair is built, so KeyOf still reads an intact result.
    for (RaycastResult& r : results) keyed.emplace_back(KeyOf(r, canvases), std::move(r));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) {
        const Key& a = x.first;
        const Key& b = y.first;
        if (a.overlay != b.overlay) return a.overlay;
        if (a.cameraDepth != b.cameraDepth) return a.cameraDepth > b.cameraDepth;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        if (a.rootOrder != b.rootOrder) return a.rootOrder > b.rootOrder;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.distance < b.distance;
    });
    for (size_t i = 0; i < results.size(); ++i) results[i] = std::move(keyed[i].second);
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    if (!isActiveAndEnabled()) return;
    Canvas* own = canvas();
    if (!own || !own->IsShown()) return;
    Camera* cam = eventCamera();
    Vector2 p = eventData.position;
    Rect area = cam ? cam->pixelRect()
                    : Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    // The edges count as inside: on an 800 wide overlay, x = 800 passes and 801 does not.
    if (p.x < area.xMin() || p.x > area.xMax() || p.y < area.yMin() || p.y > area.yMax()) return;

    Canvas* root = own->rootCanvas();
    int sortingOrder = own->renderSortingOrder();
    std::vector<RaycastResult> hits;
    int index = 0;
    // A std::function because the lambda has to call itself. It starts at the root even for a
    // nested canvas, so depths agree with Graphic::depth.
    std::function<void(Transform*)> walk = [&](Transform* t) {
        SceneObject* go = t->sceneObject();
        if (!go->activeInTree()) return;
        // Taken before any graphic is tested, so objects without graphics, or with another
        // canvas's graphics, still use up a number.
        int depth = index++;
        for (Graphic* g : go->GetComponents<Graphic>()) {
            // Graphics of a nested canvas are left to that canvas's ray caster, but the walk still
            // goes on into their children.
            if (g->canvas() != own) continue;
            if (!g->Raycast(p, cam)) continue;
            // Graphics on a hidden layer (or one the camera does not draw) are
            // not seen, so not hit; a graphic without geometry is a pure hit
            // area, drawn on no layer, and stays hittable wherever it is.
            int layer = go->layer();
            // Layer 5 is tested with bit 32, for example. A layer outside 0..31 has no bit in the
            // masks and is never treated as unseen.
            bool unseen = layer >= 0 && layer < 32 &&
                          ((m_HiddenLayerMask & (1 << layer)) || (cam && !(cam->cullingMask() & (1 << layer))));
            // The mesh is built only for unseen graphics, since building runs every modifier.
            // Vertices added by a modifier count as geometry too.
            if (unseen && g->BuildMesh().currentVertCount() > 0) continue;
            Vector3 world;
            RectTransform* rt = RectTransform::Of(go);
            if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, p, cam, world)) continue;
            float distance = 0;
            if (cam) {
                Transform* ct = cam->transform();
                // A graphic faces the camera when both forwards point the same way. Turned half
                // round, the dot product is -1 and it is skipped; edge-on, at 0, it is skipped as
                // well.
                if (m_IgnoreReversed && Vector3::Dot(ct->forward(), t->rotation() * Vector3::forward()) <= 0) continue;
                // Depth along the camera's forward axis, not straight-line length, so it can be
                // compared with the far clip plane. Overlay hits keep distance 0.
                distance = Vector3::Dot(world - ct->position(), ct->forward());
                if (distance < 0 || distance > cam->farClipPlane()) continue;
            }
            RaycastResult r;
            r.sceneObject = go;
            r.graphic = g;
            r.module = this;
            r.distance = distance;
            r.depth = depth;
            r.sortingOrder = sortingOrder;
            r.screenPosition = p;
            r.worldPosition = world;
            hits.push_back(r);
        }
        for (int i = 0; i < t->childCount(); ++i) walk(t->GetChild(i));
    };
    walk(root->transform());
    // All hits here share one canvas and sorting order, so depth and distance suffice. Two
    // graphics on one object can tie, and the stable sort then keeps their component order.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.distance < b.distance;
    });
    // Appended after sorting, so hits already in the list from other ray casters keep their
    // places.
    results.insert(results.end(), hits.begin(), hits.end());
}

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::GraphicRaycaster)
ENGINE_REGISTER_FIELDS(Engine::GraphicRaycaster)
