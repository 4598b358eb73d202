/*
 * Keeps UI elements over points of the game world, and world objects beside other objects. A
 * WorldUI holds the settings and hands them to its WorldUIBinding through OnWorldUIBinding.
 * LateUpdate then lets the binding project the world point through the main camera and the UI
 * camera. Two dirty flags work in series: the component's decides whether the binding runs at all,
 * the binding's whether an unchanged point is placed again. FollowTarget stands apart and copies
 * its target's position in world space.
 */
#include "framework/ui/world/WorldUI.h"

#include <exception>

#include "framework/foundation/core/Log.h"
#include "framework/ui/UIMgr.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace Ostrel {

// ---- WorldRoot, WorldMgr -----------------------------------------------------------------

void WorldRoot::DeclareFields(Engine::FieldList<WorldRoot>& f) {
    f.Add("m_WorldCamera", &WorldRoot::m_WorldCamera).Add("m_EnvironmentRoot", &WorldRoot::m_EnvironmentRoot);
}


void WorldMgr::OnSingletonInit() {
    // A root that is already set is kept, so the scene is searched only when there is none. If the
    // search fails, worldRoot() stays null and callers must check it.
    if (m_WorldRoot) return;
    m_WorldRoot = Engine::Object::FindFirst<WorldRoot>();
    if (!m_WorldRoot) Log::e("Failed to Find WorldRoot!");
}

// ---- WorldUIBinding ----------------------------------------------------------------------

void WorldUIBinding::Set(Engine::Transform* ui, Engine::Vector3 position, Engine::Vector3 uiOffset,
                         Engine::Vector3 worldOffset) {
    // Clearing the mode first means a null element switches the binding off: Update then returns
    // at once, although the old target and offsets are still stored.
    m_BindMode = BindMode::None;
    if (ui == nullptr) return;
    m_TargetUI = ui;
    m_TargetPosition = position;
    m_UIOffset = uiOffset;
    m_WorldOffset = worldOffset;
    m_IsDirty = true;
    m_BindMode = BindMode::Position;
}

void WorldUIBinding::Set(Engine::Transform* ui, Engine::Transform* worldObj, Engine::Vector3 uiOffset,
                         Engine::Vector3 worldOffset) {
    m_BindMode = BindMode::None;
    if (ui == nullptr || worldObj == nullptr) return;
    m_TargetUI = ui;
    m_TargetObject = worldObj;
    m_UIOffset = uiOffset;
    m_WorldOffset = worldOffset;
    // Forces the next projection to place the element even if the point equals m_OldPos, since a
    // new element or offset would otherwise go unnoticed.
    m_IsDirty = true;
    m_BindMode = BindMode::Transform;
}

void WorldUIBinding::Update() {
    if (m_BindMode == BindMode::None) return;
    try {
        Engine::Vector3 point;
        if (m_BindMode == BindMode::Transform) {
            // The handle is resolved on each update because the object can be destroyed while it
            // is bound.
            Engine::Transform* target = m_TargetObject.Get();
            if (target == nullptr) {
                Log::e("WorldUIBinding: the world object is gone.");
                return;
            }
            point = target->position();
        } else {
            point = m_TargetPosition;
        }
        // The world offset is added before projection, so its size on screen varies with a
        // perspective camera's distance. The UI offset is added afterwards, in the element's local
        // units.
        point = point + m_WorldOffset;
        const Engine::Camera* sceneCamera = Engine::Camera::main();
        UIMgr* mgr = UIMgr::S();
        UIRoot* root = mgr != nullptr ? mgr->uiRoot() : nullptr;
        const Engine::Camera* uiCamera = root != nullptr ? root->uiCamera() : nullptr;
        Engine::Transform* ui = m_TargetUI.Get();
        if (sceneCamera == nullptr || uiCamera == nullptr || ui == nullptr) {
            Log::e("WorldUIBinding: no main camera, UI camera or UI element.");
            return;
        }
        ScenePosition2UIPosition(sceneCamera, uiCamera, point, ui, m_UIOffset);
    } catch (...) {
        Log::e(std::current_exception());
    }
}

bool WorldUIBinding::Project(const Engine::Camera* sceneCamera, const Engine::Camera* uiCamera,
                             Engine::Vector3 posInScene, Engine::Transform* uiTarget) {
    if (sceneCamera == nullptr || uiCamera == nullptr || uiTarget == nullptr) return false;
    // Viewport coordinates are the common ground of the two cameras: a point at (0.5, 0.5) in the
    // scene view lands at the centre of the UI camera's view.
    Engine::Vector3 v = sceneCamera->WorldToViewportPoint(posInScene);
    Engine::Vector3 p = uiCamera->ViewportToWorldPoint(v);
    // Exactly the same point and nothing dirty: the element stays.
    if (!m_IsDirty && p.x == m_OldPos.x && p.y == m_OldPos.y && p.z == m_OldPos.z) return false;
    m_IsDirty = false;
    // Stored before the depth is flattened and the UI offset added, so the next call compares two
    // raw projections.
    m_OldPos = p;
    uiTarget->position(p);
    Engine::Vector3 local = uiTarget->localPosition();
    // The projected depth comes from the scene camera; zeroing local z puts the element back in
    // its parent's plane.
    local.z = 0;
    uiTarget->localPosition(local);
    ++m_PlaceCount;
    return true;
}

void WorldUIBinding::ScenePosition2UIPosition(const Engine::Camera* sceneCamera, const Engine::Camera* uiCamera,
                                              Engine::Vector3 posInScene, Engine::Transform* uiTarget) {
    Project(sceneCamera, uiCamera, posInScene, uiTarget);
}

void WorldUIBinding::ScenePosition2UIPosition(const Engine::Camera* sceneCamera, const Engine::Camera* uiCamera,
                                              Engine::Vector3 posInScene, Engine::Transform* uiTarget,
                                              Engine::Vector3 offset) {
    // The offset goes on only after Project has rewritten the position. Adding it when Project
    // returns false would shift a resting element further on every call.
    if (Project(sceneCamera, uiCamera, posInScene, uiTarget)) uiTarget->localPosition(uiTarget->localPosition() + offset);
}

// ---- WorldUI -----------------------------------------------------------------------------

void WorldUI::DeclareFields(Engine::FieldList<WorldUI>& f) {
    f.Add("m_TargetUI", &WorldUI::m_TargetUI)
        .Add("m_WorldOffset", &WorldUI::m_WorldOffset)
        .Add("m_UIOffset", &WorldUI::m_UIOffset);
}


void WorldUI::UpdateBinding() {
    if (!m_TargetUI) return;
    // Lets the next LateUpdate through even when IsNeedUpdate() is false, for example for a point
    // out of view.
    m_IsDirty = true;
    OnWorldUIBinding();
}

void WorldUI::SetDirty() {
    m_IsDirty = true;
    if (m_Binding) m_Binding->SetDirty();
}

bool WorldUI::IsWorldPositionInView(Engine::Vector3 pos) {
    const Engine::Camera* camera = Engine::Camera::main();
    if (camera == nullptr) return false;
    m_ViewPos = camera->WorldToViewportPoint(pos);
    // With the margin, x = 1.15 still counts as in view and x = 1.25 does not. Without a main
    // camera the answer is false and m_ViewPos keeps its last value.
    return m_ViewPos.x >= -0.2f && m_ViewPos.x <= 1.2f && m_ViewPos.y >= -0.2f && m_ViewPos.y <= 1.2f;
}

void WorldUI::LateUpdate() {
    if (!m_Binding) return;
    // IsNeedUpdate() must stay first: in WorldUIBindPos it also refreshes m_ViewPos, which zPos()
    // reads, and a set dirty flag would short-circuit it.
    if (IsNeedUpdate() || m_IsDirty) {
        m_IsDirty = false;
        m_Binding->Update();
    }
}

void WorldUIBindPos::DeclareFields(Engine::FieldList<WorldUIBindPos>& f) {
    f.Inherit<WorldUI>();
    f.Add("m_FollowPosition", &WorldUIBindPos::m_FollowPosition);
}

void WorldUIBindPos::OnWorldUIBinding() {
    // Created on first use and then reused, so the last projected point and the place count
    // survive a change of settings.
    if (!m_Binding) m_Binding = std::make_unique<WorldUIBinding>();
    m_Binding->Set(m_TargetUI.Get(), m_FollowPosition, m_UIOffset, m_WorldOffset);
}

// ---- FollowTarget ------------------------------------------------------------------------

void FollowTarget::DeclareFields(Engine::FieldList<FollowTarget>& f) {
    f.Add("m_Target", &FollowTarget::m_Target)
        .Add("m_Offset", &FollowTarget::m_Offset)
        .Add("m_Axis", &FollowTarget::m_Axis)
        .Add("m_LookAtTarget", &FollowTarget::m_LookAtTarget);
}


void FollowTarget::target(Engine::Transform* value) {
    m_Target = value;
    Follow();
}

void FollowTarget::Follow() {
    Engine::Transform* t = m_Target.Get();
    if (t == nullptr) return;
    Engine::Vector3 p = t->position();
    // An axis of 0 drops the target's coordinate and leaves the offset as an absolute one: target
    // (3, 5, 2), axis (1, 0, 1) and offset (0, 1, 0) give (3, 1, 2).
    transform()->position(
        Engine::Vector3(p.x * m_Axis.x, p.y * m_Axis.y, p.z * m_Axis.z) + m_Offset);
    Look();
}

void FollowTarget::OnValidate() {
    Engine::Transform* t = m_Target.Get();
    if (t == nullptr) return;
    transform()->position(t->position() + m_Offset);
    Look();
}

void FollowTarget::Look() {
    if (!m_LookAtTarget) return;
    // With every axis at 1 the object sits at target plus offset, so the way back is minus the
    // offset: (0, 0, -5) looks along (0, 0, 5). A zero offset gives no direction, and the rotation
    // is left alone.
    Engine::Vector3 forward = Engine::Vector3() - m_Offset;
    if (forward.sqrMagnitude() == 0) return;
    transform()->rotation(Engine::Quaternion::LookRotation(forward));
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::WorldRoot)
ENGINE_REGISTER_FIELDS(Ostrel::WorldRoot)
ENGINE_REGISTER_COMPONENT(Ostrel::WorldMgr)
ENGINE_REGISTER_COMPONENT(Ostrel::WorldUI)
ENGINE_REGISTER_FIELDS(Ostrel::WorldUI)
ENGINE_REGISTER_COMPONENT(Ostrel::WorldUIBindPos)
ENGINE_REGISTER_FIELDS(Ostrel::WorldUIBindPos)
ENGINE_REGISTER_COMPONENT(Ostrel::FollowTarget)
ENGINE_REGISTER_FIELDS(Ostrel::FollowTarget)
