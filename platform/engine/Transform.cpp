// Transform: placement (world values computed through the parent chain) and
// the hierarchy (parent, children, siblings, paths).
//
// Sections: placement | hierarchy
#include "platform/engine/Transform.h"

#include "platform/engine/detail/WorldState.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Engine {

using I = World::Internal;

// ---- placement ---------------------------------------------------------------

Matrix4 Transform::localToWorldMatrix() const {
    // The parent matrix stands on the left, so a point passes from local through each parent to
    // world space. Nothing is cached: each call walks up to the root, and its cost grows with
    // depth.
    Matrix4 local = Matrix4::TRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    return m_Parent ? m_Parent->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
    // Only the parent's matrix counts; an object's own rotation and scale don't move it. Under an
    // unrotated root at (10,0,0) with scale 2, local (1,0,0) gives (12,0,0).
    return m_Parent ? m_Parent->localToWorldMatrix().MultiplyPoint3x4(m_LocalPosition) : m_LocalPosition;
}

void Transform::position(Vector3 v) {
    // The reverse of the getter: with that same parent, world (12,0,0) is stored as local (1,0,0).
    m_LocalPosition = m_Parent ? m_Parent->localToWorldMatrix().inverse().MultiplyPoint3x4(v) : v;
}

Quaternion Transform::rotation() const {
    // Normalized so that rounding errors don't build up along the chain of products.
    return m_Parent ? (m_Parent->rotation() * m_LocalRotation).normalized() : m_LocalRotation;
}

void Transform::rotation(Quaternion q) {
    // World is parent times local, so local is the parent's inverse times world; the order of the
    // factors matters.
    m_LocalRotation = m_Parent ? (Quaternion::Inverse(m_Parent->rotation()) * q).normalized() : q.normalized();
}

// Multiplies the scales axis by axis and ignores rotations, so it is only approximate under a
// rotated parent with uneven scale.
Vector3 Transform::lossyScale() const {
    Vector3 s = m_LocalScale;
    for (const Transform* p = m_Parent; p; p = p->m_Parent) s = Vector3::Scale(s, p->m_LocalScale);
    return s;
}

void Transform::Translate(Vector3 d, Relative relativeTo) {
    if (relativeTo == Relative::World) {
        position(position() + d);
    } else {
        position(position() + TransformDirection(d));
    }
}

void Transform::Rotate(Vector3 eulerDeg, Relative relativeTo) {
    Quaternion r = Quaternion::Euler(eulerDeg);
    if (relativeTo == Relative::Self) {
        // Multiplying on the right turns about the object's own axes; on the left, as below, about
        // the world's.
        localRotation(m_LocalRotation * r);
    } else {
        rotation(r * rotation());
    }
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    Vector3 dir = worldTarget - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
    // was.
    if (dir.sqrMagnitude() < 1e-12f) return;
    rotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform* target, Vector3 worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

// ---- hierarchy ---------------------------------------------------------------

namespace detail {

// Empty parts are dropped: "/a//b/" gives "a" and "b". The parts are views into the caller's text,
// which must outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace detail

void I::SetSceneOfTree(SceneObject* go, int scene) {
    // Inactive objects are included, or they would keep the handle of the old scene.
    for (SceneObject* g : go->CollectTree(true)) g->m_Scene = scene;
}

// Gives `t`, now under `parent`, the world placement it had before.
void I::RestoreWorldPlacement(Transform* t, Transform* parent, Vector3 pos, Quaternion rot, Vector3 scale) {
    // Must run after the relinking, because the setters convert through the current parent.
    t->position(pos);
    t->rotation(rot);
    Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
    // World scale 6 under a parent scale of 2 gives local 3; with a parent scale near zero the
    // world value is stored undivided to avoid infinities.
    auto div = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
    t->m_LocalScale = Vector3(div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z));
}

void I::SetParent(Transform* t, Transform* parent, bool worldPositionStays) {
    if (parent == t->m_Parent) return;
    if (parent && !IsAlive(parent)) return;
    SceneObject* go = t->sceneObject();
    // A cycle would make every walk up the parents endless. IsChildOf is also true for the object
    // itself, so this refuses self-parenting too.
    if (parent && parent->IsChildOf(t)) {
        LogSink::Write(LogKind::Error, fmt::format("SetParent: '{}' cannot become a child of its own descendant '{}'", go->name(), parent->sceneObject()->name()));
        return;
    }
    // Read before the detach, as these values depend on the old parent chain.
    Vector3 pos = t->position();
    Quaternion rot = t->rotation();
    Vector3 scale = t->lossyScale();
    bool wasActive = go->m_ActiveInHierarchy;

    DetachFromOwner(go);
    if (parent) {
        parent->m_Children.push_back(t);
        t->m_Parent = parent;
        SetSceneOfTree(go, parent->sceneObject()->m_Scene);
    } else {
        // An object that becomes a root stays in its scene; the active scene steps in only if that
        // one can't be found.
        SceneData* s = FindScene(go->m_Scene);
        if (!s) s = &EnsureActiveScene();
        s->roots.push_back(go);
        SetSceneOfTree(go, s->handle);
    }
    if (worldPositionStays) RestoreWorldPlacement(t, parent, pos, rot, scale);
    // Activation changes only when the effective state does, and comes last so that hooks see the
    // new parent, scene and placement. An object being destroyed is never activated here.
    bool nowActive = go->m_ActiveSelf && (parent ? parent->sceneObject()->m_ActiveInHierarchy : true) && !go->m_Destroying;
    if (nowActive && !wasActive) {
        Activate(go);
    } else if (!nowActive && wasActive) {
        Deactivate(go);
    }
}

void Transform::SetParent(Transform* p, bool worldPositionStays) { I::SetParent(this, p, worldPositionStays); }

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->m_Parent) t = t->m_Parent;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        LogSink::Write(LogKind::Error, fmt::format("GetChild: index {} out of range for '{}' ({} children)", index, name(), childCount()));
        return nullptr;
    }
    return m_Children[static_cast<size_t>(index)];
}

// Looks at direct children only, inactive ones too; among equal names the first in child order
// wins.
Transform* Transform::FindChildByName(std::string_view n) const {
    for (Transform* c : m_Children) {
        if (c->name() == n) return c;
    }
    return nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    for (std::string_view part : detail::SplitPath(path)) {
        t = t->FindChildByName(part);
        // No backtracking: if the first child named "a" lacks "b", a second "a" isn't tried.
        if (!t) return nullptr;
    }
    // An empty path or "/" has no parts and leaves t at the start, which counts as not found.
    return t == this ? nullptr : const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    std::vector<Transform*> roots;
    if (m_Parent) {
        list = &m_Parent->m_Children;
    } else if (SceneData* s = I::FindScene(sceneObject()->scene().handle())) {
        // Roots have no parent list, so their order comes from the scene's roots.
        for (SceneObject* g : s->roots) roots.push_back(g->transform());
        list = &roots;
    }
    if (!list) return 0;
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto& list, auto item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        // Clamped after the erase, so the index counts without the moved item: in A, B, C, moving
        // A to 2 gives B, C, A. Larger values also end up last, which SetAsLastSibling relies on.
        int i = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + i, item);
    };
    if (m_Parent) {
        move(m_Parent->m_Children, this);
    } else if (SceneData* s = I::FindScene(sceneObject()->scene().handle())) {
        move(s->roots, sceneObject());
    }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform* p) const {
    if (!p) return false;
    for (const Transform* t = this; t; t = t->m_Parent) {
        if (t == p) return true;
    }
    return false;
}

void Transform::DetachChildren() {
    // Copied because each SetParent call takes a child out of m_Children. The children become
    // roots and keep their world placement.
    auto kids = m_Children;
    for (Transform* k : kids) k->SetParent(nullptr, true);
}

} // namespace Engine
