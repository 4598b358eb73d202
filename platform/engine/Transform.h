// Transform: placement and hierarchy of a SceneObject (every object has
// exactly one, made with it; it is the object's first component).
//
// Local values are stored; world values are computed through the parents.
// Children keep their order (sibling index); paths for Find are names
// separated by '/', relative to this transform.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

#include <string_view>
#include <vector>

namespace Engine {

class Transform final : public Component {
public:
    Transform(const Transform&) = delete;
    // ---- hierarchy ---------------------------------------------------------
    Transform* parent() const { return m_Parent; }
    // Same as SetParent(p, true).
    void parent(Transform* p) { SetParent(p, true); }
    // With worldPositionStays the world position, rotation and scale are kept;
    // otherwise the local values are. A parent inside this object's own tree
    // is refused (logged). Null makes it a root of its scene.
    void SetParent(Transform* p, bool worldPositionStays = true);
    Transform* root() const;

    int childCount() const { return static_cast<int>(m_Children.size()); }
    // nullptr (and an error log) when out of range.
    Transform* GetChild(int index) const;
    // The first direct child with that name, inactive ones included.
    Transform* FindChildByName(std::string_view name) const;
    // A '/'-separated path of child names ("a/b/c"), inactive ones included.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    // Clamped to the valid range.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // True when `p` is this transform or one of its ancestors.
    bool IsChildOf(const Transform* p) const;
    void DetachChildren();

    // ---- local placement ---------------------------------------------------
    Vector3 localPosition() const { return m_LocalPosition; }
    void localPosition(Vector3 v) { m_LocalPosition = v; }
    Quaternion localRotation() const { return m_LocalRotation; }
    void localRotation(Quaternion q) { m_LocalRotation = q.normalized(); }
    Vector3 localEulerAngles() const { return m_LocalRotation.eulerAngles(); }
    void localEulerAngles(Vector3 e) { m_LocalRotation = Quaternion::Euler(e); }
    Vector3 localScale() const { return m_LocalScale; }
    void localScale(Vector3 v) { m_LocalScale = v; }

    // ---- world placement ---------------------------------------------------
    Vector3 position() const;
    void position(Vector3 v);
    Quaternion rotation() const;
    void rotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void eulerAngles(Vector3 e) { rotation(Quaternion::Euler(e)); }
    // World scale, approximate under rotated non-uniform parents.
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q) { position(p); rotation(q); }

    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }

    enum class Relative { Self, World };
    void Translate(Vector3 d, Relative relativeTo = Relative::Self);
    void Rotate(Vector3 eulerDeg, Relative relativeTo = Relative::Self);
    // Turns forward towards the target; up as close to worldUp as possible.
    // Nothing happens when the target is at the transform's position.
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform* target, Vector3 worldUp = Vector3::up());

private:
    friend class World;
    friend class SceneObject;
    Transform() = default;

    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
    Vector3 m_LocalPosition{};
    Quaternion m_LocalRotation{};
    Vector3 m_LocalScale{1, 1, 1};
};

} // namespace Engine
