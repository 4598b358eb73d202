/*
 * Builds triangle geometry for UI elements and decides which canvas they belong to, how deep they
 * sit and whether a screen point hits them. Geometry flows one way: BuildMesh lets OnPopulateMesh
 * fill a fresh VertexHelper, passes it through the modifiers and returns it, and UpdateGeometry
 * stores that result with the version and rect it was built for. IsGeometryDirty compares against
 * those two stored values. Hit tests climb the transform parents and read live state, so they need
 * no earlier UpdateGeometry.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <functional>

namespace Engine {

void VertexHelper::AddTriangle(int a, int b, int c) {
    // Checking here keeps every stored index valid: vertices leave only through Clear, which drops
    // the indices too, so GetUIVertexStream can index without checks.
    int n = currentVertCount();
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) return;
    m_Indices.insert(m_Indices.end(), {a, b, c});
}

std::vector<UIVertex> VertexHelper::GetUIVertexStream() const {
    std::vector<UIVertex> out;
    // One entry per index, so shared corners are repeated: a lone quad has 4 vertices but streams
    // 6, in the order 0, 1, 2, 2, 3, 0.
    out.reserve(m_Indices.size());
    for (int i : m_Indices) out.push_back(m_Vertices[static_cast<size_t>(i)]);
    return out;
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
    // Writing i + 2 < size, not i < size - 2, keeps an empty stream from wrapping the unsigned
    // size. Seven vertices give two triangles and the seventh is dropped.
    for (size_t i = 0; i + 2 < stream.size(); i += 3) {
        int start = currentVertCount();
        for (size_t k = 0; k < 3; ++k) AddVert(stream[i + k]);
        AddTriangle(start, start + 1, start + 2);
    }
}

void VertexHelper::AddUIVertexQuad(const UIVertex (&quad)[4]) {
    // Taken before the vertices go in, so the quad can follow other geometry: with 4 vertices
    // present the triangles are 4, 5, 6 and 6, 7, 4.
    int start = currentVertCount();
    for (const UIVertex& v : quad) AddVert(v);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void Graphic::DeclareFields(FieldList<Graphic>& f) {
    f.Add("color", &Graphic::m_Color).Add("raycastTarget", &Graphic::m_RaycastTarget).Add("material", &Graphic::m_MaterialRef);
}

void Graphic::Awake() { RectTransform::Ensure(sceneObject()); }

const std::shared_ptr<Material>& Graphic::material() const {
    // Resolved on first use and cached; while Get yields null, each call tries again. The returned
    // reference is to the cache itself, so copy it to keep the material across a later set.
    if (!m_Material && !m_MaterialRef.empty()) m_Material = m_MaterialRef.Get();
    return m_Material;
}

void Graphic::material(std::shared_ptr<Material> m) {
    // The path must be read before m is moved from on the next line.
    m_MaterialRef = AssetRef<Material>(m ? m->path() : std::string());
    m_Material = std::move(m);
    SetMaterialDirty();
}

Canvas* Graphic::canvas() const {
    // Nothing is cached, so a new parent counts at once, at the price of a climb per call.
    for (Transform* t = transform(); t; t = t->parent()) {
        if (Canvas* c = t->sceneObject()->GetComponent<Canvas>()) return c;
    }
    return nullptr;
}

RectTransform* Graphic::rectTransform() const { return RectTransform::Ensure(sceneObject()); }

int Graphic::depth() const {
    Canvas* c = canvas();
    if (!c) return -1;
    Canvas* root = c->rootCanvas();
    int index = 0;
    int found = -1;
    // Numbers active objects in pre-order from 0: a root with children A and B, where A has child
    // A1, gives root 0, A 1, A1 2, B 3. Inactive subtrees take no numbers, so a graphic inside one
    // gets -1. GraphicRaycaster::Raycast counts the same way, and the two must stay in step.
    std::function<void(Transform*)> walk = [&](Transform* t) {
        if (found >= 0 || !t->sceneObject()->activeInTree()) return;
        if (t == transform()) { found = index; return; }
        ++index;
        for (int i = 0; i < t->childCount(); ++i) walk(t->GetChild(i));
    };
    walk(root->transform());
    return found;
}

float Graphic::inheritedAlpha() const { return m_Color.a * CanvasGroup::EffectiveAlpha(sceneObject()); }

bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
    // The cheap refusals come first; the climb through the parents runs only for points already
    // inside the rect.
    if (!isActiveAndEnabled() || !m_RaycastTarget) return false;
    Canvas* c = canvas();
    if (!c || !c->IsShown()) return false;
    RectTransform* rt = RectTransform::Of(sceneObject());
    if (!rt || !RectTransformUtility::RectangleContainsScreenPoint(rt, screenPoint, eventCamera)) return false;
    // Filters from this object up; groups stop at one that ignores its
    // parents, and the walk ends at the graphic's canvas object unless that
    // canvas is nested without its own sorting.
    bool groupsDone = false;
    for (Transform* t = transform(); t; t = t->parent()) {
        SceneObject* go = t->sceneObject();
        bool ignoreParents = false;
        for (Component* comp : go->components()) {
            if (!comp->enabled()) continue;
            if (auto* g = dynamic_cast<CanvasGroup*>(comp)) {
                if (groupsDone) continue;
                if (!g->blocksRaycasts()) return false;
                if (g->ignoreParentGroups()) ignoreParents = true;
                continue;
            }
            if (auto* f = dynamic_cast<const ICanvasRaycastFilter*>(comp)) {
                if (!f->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
            }
        }
        // Set only after the whole object is scanned, so other groups on the same object still
        // count. Filters that are not groups keep being asked further up.
        if (ignoreParents) groupsDone = true;
        if (Canvas* own = go->GetComponent<Canvas>(); own && own->overrideSorting()) break;
    }
    return true;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) const {
    vh.Clear();
    RectTransform* rt = RectTransform::Of(sceneObject());
    if (!rt) return;
    Rect r = rt->rect();
    // The corners follow the order AddUIVertexQuad expects, with uv running from 0 to 1 across the
    // rect.
    UIVertex q[4] = {{Vector3(r.xMin(), r.yMin(), 0), m_Color, {0, 0}},
                     {Vector3(r.xMin(), r.yMax(), 0), m_Color, {0, 1}},
                     {Vector3(r.xMax(), r.yMax(), 0), m_Color, {1, 1}},
                     {Vector3(r.xMax(), r.yMin(), 0), m_Color, {1, 0}}};
    vh.AddUIVertexQuad(q);
}

bool Graphic::IsGeometryDirty() const {
    // The built version starts at ~0u and the counter at 0, so a new graphic is dirty until its
    // first update. The rect is compared separately because a resize does not touch the counter.
    if (m_BuiltVersion != m_VerticesVersion) return true;
    RectTransform* rt = RectTransform::Of(sceneObject());
    return rt && rt->rect() != m_BuiltRect;
}

void Graphic::UpdateGeometry() {
    m_Mesh = BuildMesh();
    // Recorded after the build, so a mark made by a modifier during it does not force another
    // rebuild. A mark made in OnGeometryUpdated, called last, does count.
    m_BuiltVersion = m_VerticesVersion;
    if (RectTransform* rt = RectTransform::Of(sceneObject())) m_BuiltRect = rt->rect();
    OnGeometryUpdated();
}

VertexHelper Graphic::BuildMesh() const {
    VertexHelper vh;
    OnPopulateMesh(vh);
    // Each modifier receives the output of the one before it, so component order changes the
    // result.
    for (Component* comp : sceneObject()->components()) {
        if (!comp->enabled()) continue;
        if (auto* m = dynamic_cast<IMeshModifier*>(comp)) m->ModifyMesh(vh);
    }
    return vh;
}

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::EmptyGraphic)
ENGINE_REGISTER_FIELDS(Engine::EmptyGraphic)
