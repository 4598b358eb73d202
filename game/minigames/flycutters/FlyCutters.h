// Fly cutters: a ball turns on the scene's canvas with cutters stuck in it;
// each tap throws the next waiting cutter up into it, where it sticks and
// turns along. A thrown cutter touching anything before it sticks fails the
// attempt, which is rebuilt 0.5 s later; sticking the last one wins.
//
// The physics runs on the canvas: the cutters' trigger boxes are in canvas
// pixels. Children of the ball named "Ball" are its own look and stay.
#pragma once

#include <vector>

#include "game/minigames/SmallGameMgrBase.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/physics2d/Contact2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

class FlyCuttersMgr;

class Cutter : public Engine::Component, public Engine::IContactHandler2D {
public:
    static constexpr float kFlightSeconds = 0.2f;
    static constexpr float kWinDelay = 1.0f;

    Cutter() = default;
    Cutter(const Cutter& other) : Engine::Component(other), m_Needle_1(other.m_Needle_1), m_Needle_2(other.m_Needle_2) {}
    static void DeclareFields(Engine::FieldList<Cutter>& f);

    void Init(FlyCuttersMgr* manager, bool isObstaclesNums);
    void Move(Engine::RectTransform* ball, int leftover, Engine::Text* count, Engine::SceneObject* winFx);
    bool flying() const { return isTrigger && !InBall(); }

    void OnTriggerBegin2D(const Engine::Contact2D& c) override;

    Engine::Handle<Engine::SceneObject> m_Needle_1;
    Engine::Handle<Engine::SceneObject> m_Needle_2;
    bool isTrigger = false;
    Engine::Handle<FlyCuttersMgr> manager;

private:
    bool InBall() const;
};

class FlyCuttersMgr : public SmallGameMgrBase {
public:
    static constexpr int kMaxObstacles = 23;
    static constexpr float kRebuildSeconds = 0.5f;
    static constexpr float kWaitingY = -240.0f;

    FlyCuttersMgr() = default;
    FlyCuttersMgr(const FlyCuttersMgr& other);
    static void DeclareFields(Engine::FieldList<FlyCuttersMgr>& f);

    // Builds an attempt: the obstacles in the ball, the cutters to throw.
    void Init();
    // A thrown cutter touched something in flight.
    void Fail(Cutter* cutter);
    // The cutters made for the current attempt that still wait.
    int waitingCount() const { return static_cast<int>(m_Cutters.size()); }

    int flyCutterNum = 5;
    int obstaclesNum = 3;
    int angularSpeed = 9;
    std::vector<Engine::Handle<Cutter>> m_Cutters;
    Engine::Handle<Engine::SceneObject> m_CutterPrefab;
    Engine::Handle<Engine::RectTransform> m_CutterContent;
    Engine::Handle<Engine::RectTransform> m_Ball;
    Engine::Handle<Engine::Text> m_BallText;
    Engine::Handle<Engine::SceneObject> BallWinFx;
    bool isPause = false;

protected:
    void Start() override;
    void Update() override;
};

} // namespace Corbell::Game
