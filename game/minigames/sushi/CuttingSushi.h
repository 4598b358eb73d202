// Sushi cutting: a knife glides right along a row of rolls with the camera
// following; each tap brings it down, and at the bottom of its stroke the
// roll under it is split in two by a vertical plane. The glide's end wins;
// there is no loss.
//
// The manager is the scene's own (not a SmallGameMgrBase): it repeats the
// variant choice and starts play at OnSmallGameTipShowFinished (33) or 0.5 s
// after it was made, whichever comes first. S() is the manager of the loaded
// scene, null once it is gone.
#pragma once

#include <vector>

#include "framework/foundation/core/Args.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/serialize/Fields.h"

namespace Corbell::Game {

class CuttingSushiManager : public Engine::Component {
public:
    static constexpr float kStartDelay = 0.5f;

    CuttingSushiManager() = default;
    CuttingSushiManager(const CuttingSushiManager& other)
        : Engine::Component(other), goList(other.goList), moveSpeed(other.moveSpeed), camera(other.camera),
          knife(other.knife), maxX(other.maxX) {}
    static void DeclareFields(Engine::FieldList<CuttingSushiManager>& f);

    static CuttingSushiManager* S();
    // The variant shown for an index: below 0 the first, past the end the
    // last; -1 for an empty list.
    static int VariantIndex(int index, int count);

    void OnSmallGameTipsShowFinishedCallBack(int key, const Ostrel::Args& args);

    std::vector<Engine::Handle<Engine::SceneObject>> goList;
    float moveSpeed = 3;
    Engine::Handle<Engine::Transform> camera;
    Engine::Handle<Engine::Transform> knife;
    float maxX = 30;
    bool isSend = false;
    bool m_IsStarting = false;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Routine StartSoon();
    bool m_Listening = false;
};

// Cuts what lies along planeRayGo's up direction by a plane through plane.
class SplitController : public Engine::Component {
public:
    SplitController() = default;
    SplitController(const SplitController&) = default;
    static void DeclareFields(Engine::FieldList<SplitController>& f);

    // Splits the first object hit by the ray when it can be split, by the
    // plane through `plane` with the normal world x. Answers whether it split.
    bool Cut();
    // The same with another normal.
    static bool CutAlong(const Engine::Transform* rayFrom, const Engine::Transform* plane, Engine::Vector3 normal);

    Engine::Handle<Engine::Transform> plane;
    Engine::Handle<Engine::Transform> planeRayGo;
};

class KnifeController : public Engine::Component {
public:
    KnifeController() = default;
    KnifeController(const KnifeController& other)
        : Engine::Component(other), maxY(other.maxY), minY(other.minY), MoveSpeed(other.MoveSpeed),
          splitController(other.splitController) {}
    static void DeclareFields(Engine::FieldList<KnifeController>& f);

    float maxY = 3.5f;
    float minY = 1.56f;
    bool knifeIsCutting = false;
    float MoveSpeed = 1;
    Engine::Handle<SplitController> splitController;

protected:
    void Update() override;
};

// A developer's cutter: the secondary button cuts along planeRayGo by the
// plane through `plane` facing plane's up direction. No game flow uses it.
class test : public Engine::Component {
public:
    test() = default;
    test(const test&) = default;
    static void DeclareFields(Engine::FieldList<test>& f);

    Engine::Handle<Engine::Transform> plane;
    Engine::Handle<Engine::Transform> planeRayGo;

protected:
    void Update() override;
};

} // namespace Corbell::Game
