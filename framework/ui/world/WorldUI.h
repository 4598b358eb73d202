// UI that follows the game world: a label, a marker or a hand kept on top of
// a world point as the world camera moves, and world objects that follow
// other objects.
//
//   WorldUIBinding   projects a world position (or a world object's) through
//                    the main camera into the UI camera's space and places a
//                    UI element there; skipped while nothing changed.
//   WorldUI          a component owning a binding, refreshed after each
//                    frame's update when it needs it or is dirty.
//   WorldUIBindPos   a WorldUI bound to a fixed world position; refreshed
//                    while the point is in view (a fifth of the screen beyond
//                    each edge counts), left where it was while it is not.
//   WorldRoot, WorldMgr   the scene's world camera and environment root.
//   FollowTarget     keeps an object at a target's position (per axis) plus
//                    an offset, optionally looking at it.
//
// Main thread only.
#pragma once

#include <memory>

#include "framework/foundation/app/MonoSingleton.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Camera.h"

namespace Ostrel {

class WorldRoot : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<WorldRoot>& f);

    Engine::Camera* worldCamera() const { return m_WorldCamera.Get(); }
    void worldCamera(Engine::Camera* camera) { m_WorldCamera = camera; }
    Engine::Transform* environmentRoot() const { return m_EnvironmentRoot.Get(); }
    void environmentRoot(Engine::Transform* root) { m_EnvironmentRoot = root; }

private:
    Engine::Handle<Engine::Camera> m_WorldCamera;
    Engine::Handle<Engine::Transform> m_EnvironmentRoot;
};

class WorldMgr : public TMonoSingleton<WorldMgr> {
public:
    static constexpr TMonoSingletonAttribute kSingletonAttribute = SingletonPath::WorldMgr;

    void OnSingletonInit() override;
    WorldRoot* worldRoot() const { return m_WorldRoot.Get(); }

private:
    Engine::Handle<WorldRoot> m_WorldRoot;
};

class WorldUIBinding {
public:
    enum class BindMode : int { None = 0, Position = 1, Transform = 2 };

    void Set(Engine::Transform* ui, Engine::Vector3 position, Engine::Vector3 uiOffset, Engine::Vector3 worldOffset);
    void Set(Engine::Transform* ui, Engine::Transform* worldObj, Engine::Vector3 uiOffset, Engine::Vector3 worldOffset);
    void SetDirty() { m_IsDirty = true; }
    // One projection with the main camera and the UI root's camera; a
    // failure is logged and leaves the element where it was.
    void Update();

    void ScenePosition2UIPosition(const Engine::Camera* sceneCamera, const Engine::Camera* uiCamera,
                                  Engine::Vector3 posInScene, Engine::Transform* uiTarget);
    void ScenePosition2UIPosition(const Engine::Camera* sceneCamera, const Engine::Camera* uiCamera,
                                  Engine::Vector3 posInScene, Engine::Transform* uiTarget, Engine::Vector3 offset);

    Engine::Vector3 worldOffset() const { return m_WorldOffset; }
    void worldOffset(Engine::Vector3 value) { m_WorldOffset = value; m_IsDirty = true; }
    Engine::Vector3 uiOffset() const { return m_UIOffset; }
    void uiOffset(Engine::Vector3 value) { m_UIOffset = value; m_IsDirty = true; }
    BindMode bindMode() const { return m_BindMode; }
    bool isDirty() const { return m_IsDirty; }
    // Projections that moved the element (for tools and tests).
    int placeCount() const { return m_PlaceCount; }

private:
    bool Project(const Engine::Camera* sceneCamera, const Engine::Camera* uiCamera, Engine::Vector3 posInScene,
                 Engine::Transform* uiTarget);

    Engine::Handle<Engine::Transform> m_TargetUI;
    Engine::Handle<Engine::Transform> m_TargetObject;
    Engine::Vector3 m_TargetPosition;
    Engine::Vector3 m_WorldOffset;
    Engine::Vector3 m_UIOffset;
    Engine::Vector3 m_OldPos;
    bool m_IsDirty = false;
    BindMode m_BindMode = BindMode::None;
    int m_PlaceCount = 0;
};

class WorldUI : public Engine::Component {
public:
    WorldUI() = default;
    WorldUI(const WorldUI& other)
        : Engine::Component(other),
          m_TargetUI(other.m_TargetUI),
          m_WorldOffset(other.m_WorldOffset),
          m_UIOffset(other.m_UIOffset) {}

    static void DeclareFields(Engine::FieldList<WorldUI>& f);

    Engine::Transform* targetUI() const { return m_TargetUI.Get(); }
    void targetUI(Engine::Transform* value) { m_TargetUI = value; UpdateBinding(); }
    Engine::Vector3 worldOffset() const { return m_WorldOffset; }
    void worldOffset(Engine::Vector3 value) { m_WorldOffset = value; UpdateBinding(); }
    Engine::Vector3 uiOffset() const { return m_UIOffset; }
    void uiOffset(Engine::Vector3 value) { m_UIOffset = value; UpdateBinding(); }
    // Depth of the last tested point in front of the main camera.
    float zPos() const { return m_ViewPos.z; }

    void UpdateBinding();
    void SetDirty();
    // Stores the main camera's viewport point of `pos`; true within a fifth
    // of the screen beyond each edge.
    bool IsWorldPositionInView(Engine::Vector3 pos);
    // After the settings were changed from outside (the editor's notice).
    void OnValidate() { UpdateBinding(); }

    WorldUIBinding* binding() const { return m_Binding.get(); }

protected:
    virtual void OnWorldUIBinding() {}
    virtual bool IsNeedUpdate() { return false; }
    void LateUpdate() override;

    Engine::Handle<Engine::Transform> m_TargetUI;
    Engine::Vector3 m_WorldOffset;
    Engine::Vector3 m_UIOffset;
    Engine::Vector3 m_ViewPos;
    bool m_IsDirty = false;
    std::unique_ptr<WorldUIBinding> m_Binding;
};

class WorldUIBindPos : public WorldUI {
public:
    WorldUIBindPos() = default;
    WorldUIBindPos(const WorldUIBindPos& other) : WorldUI(other), m_FollowPosition(other.m_FollowPosition) {}

    static void DeclareFields(Engine::FieldList<WorldUIBindPos>& f);

    Engine::Vector3 followPosition() const { return m_FollowPosition; }
    void followPosition(Engine::Vector3 value) { m_FollowPosition = value; UpdateBinding(); }

protected:
    void OnWorldUIBinding() override;
    bool IsNeedUpdate() override { return IsWorldPositionInView(m_FollowPosition); }

private:
    Engine::Vector3 m_FollowPosition;
};

class FollowTarget : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<FollowTarget>& f);

    Engine::Transform* target() const { return m_Target.Get(); }
    // Stores the target and follows it at once.
    void target(Engine::Transform* value);
    void offset(Engine::Vector3 value) { m_Offset = value; }
    void axis(Engine::Vector3 value) { m_Axis = value; }
    void lookAtTarget(bool value) { m_LookAtTarget = value; }
    // After the settings were changed from outside: placed at the target's
    // position plus the offset, without the axis mask.
    void OnValidate();

protected:
    void LateUpdate() override { Follow(); }

private:
    void Follow();
    void Look();

    Engine::Handle<Engine::Transform> m_Target;
    Engine::Vector3 m_Offset;
    Engine::Vector3 m_Axis{1, 1, 1};
    bool m_LookAtTarget = false;
};

} // namespace Ostrel
