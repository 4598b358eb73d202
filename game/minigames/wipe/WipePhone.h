// Wipe the screen (scenes "WipePhone" and "Photo"): dirt objects lie on the
// floor plane under a camera looking down. Dragging stamps wipe marks along
// the finger and hides the dirt under it; once obstacleCount are hidden the
// victory effect plays and the win follows 2 s later. In one-stroke mode
// (isReduction) a release before that brings all the dirt back.
//
// The dirt: children of obstacleParent with 3D colliders and the tag
// "Obstacle". The wipe object takes input from the first frame.
#pragma once

#include <deque>

#include "framework/foundation/core/Args.h"
#include "game/minigames/SmallGameMgrBase.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/graphics/EffectParticles.h"

namespace Corbell::Game {

class WipePhoneMgr : public SmallGameMgrBase {
public:
    WipePhoneMgr() = default;
    WipePhoneMgr(const WipePhoneMgr&) = default;
    static void DeclareFields(Engine::FieldList<WipePhoneMgr>& f) { f.template Inherit<SmallGameMgrBase>(); }
};

class PhotoMgr : public SmallGameMgrBase {
public:
    PhotoMgr() = default;
    PhotoMgr(const PhotoMgr&) = default;
    static void DeclareFields(Engine::FieldList<PhotoMgr>& f) { f.template Inherit<SmallGameMgrBase>(); }
};

class WipePhone : public Engine::Component {
public:
    static constexpr float kStampHeight = -0.03f;
    static constexpr float kWinDelay = 2.0f;
    // Stamps kept at once; past this the oldest is moved to the new place.
    static constexpr std::size_t kMaxStamps = 1000;

    WipePhone() = default;
    WipePhone(const WipePhone& other);
    static void DeclareFields(Engine::FieldList<WipePhone>& f);

    // How many stamps a move of `distance` world units makes with the given
    // spacing (one for a short move).
    static int StampCount(float distance, float spacing);

    virtual void OnSmallGameTipsShowFinishedCallBack(int key, const Ostrel::Args& args);
    virtual void OnFinished();
    void SpawnMaskObj(Engine::Vector3 pointer);
    void FollowItemsMove(bool follow);
    int stampCount() const { return static_cast<int>(m_Stamps.size()); }

    Engine::Handle<Engine::SceneObject> maskTemplate;
    Engine::Handle<Engine::SceneObject> victorycFX;
    Engine::Handle<Engine::EffectParticleSystem> m_VictorycFX;
    float minDisSpawnMaskTemplate = 0.3f;
    Engine::Vector3 lastClickPos{1000, 1000, 1000};
    float vec3ZeroScreenValue = 0;
    int obstacleCount = 4;
    int obstacleCount_c = 4;
    Engine::Handle<Engine::Transform> maskParent;
    Engine::Handle<Engine::SceneObject> TopSpriteGo;
    Engine::Handle<Engine::SceneObject> replaceImg;
    Engine::Handle<Engine::SceneObject> closeImg;
    bool isReduction = false;
    Engine::Handle<Engine::Transform> obstacleParent;
    Engine::Handle<Engine::Transform> followItems;
    Engine::Vector3 followItems_StartPos;
    Engine::Quaternion followItems_StartRot;
    bool m_IsChangeCameraColor = false;
    Engine::Color m_CameraBgColor;
    bool m_IsFinished = false;
    bool m_IsStarting = false;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Restore();
    std::deque<Engine::Handle<Engine::SceneObject>> m_Stamps;
    bool m_Listening = false;
};

class PPhoto : public WipePhone {
public:
    PPhoto() = default;
    PPhoto(const PPhoto&) = default;
    static void DeclareFields(Engine::FieldList<PPhoto>& f) { f.template Inherit<WipePhone>(); }
};

} // namespace Corbell::Game
