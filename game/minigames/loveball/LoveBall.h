// Love ball: two balls hang in a 2D scene; the player draws strokes that
// turn solid on release. The first release drops the balls; two balls
// touching wins. A ball falling out of the world or more ink than the scene
// allows resets the scene in place (RestartLoveBall, 16): strokes removed,
// balls back, a failure caption shown.
//
// Walls and balls are on the layer "Target"; a stroke may not cross them.
#pragma once

#include <vector>

#include "framework/foundation/core/Args.h"
#include "game/minigames/SmallGameMgrBase.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/graphics/PolylineRenderer.h"
#include "platform/physics2d/Body2D.h"
#include "platform/physics2d/Contact2D.h"
#include "platform/physics2d/Shape2D.h"
#include "platform/ui/Canvas.h"

namespace Corbell::Game {

class LoveBallMgr : public SmallGameMgrBase {
public:
    LoveBallMgr() = default;
    LoveBallMgr(const LoveBallMgr& other) : SmallGameMgrBase(other), LineCreator(other.LineCreator) {}
    static void DeclareFields(Engine::FieldList<LoveBallMgr>& f);

    void OnSmallGameTipsShowFinishedCallBack(int key, const Ostrel::Args& args) override;
    // The win, once per scene.
    void ReportWin();

    Engine::Handle<Engine::SceneObject> LineCreator;

protected:
    void Awake() override;

private:
    bool m_Won = false;
};

// One stroke: points in the world, drawn by its line renderer; its edge
// shape takes the points once there are two.
class Line : public Engine::Component {
public:
    static constexpr float kMinStep = 0.1f;

    Line() = default;
    Line(const Line& other) : Engine::Component(other), color(other.color), width(other.width) {}
    static void DeclareFields(Engine::FieldList<Line>& f);

    void UpdateLine(float x, float y);
    void SetPoint(float x, float y);
    Engine::Vector2 NewCenterOfMass() const;
    // The length of the stroke, every segment counted.
    float LineDistance() const;
    // Whether a segment crosses the layer "Target"; the newest segment only
    // with includeNewest (it may still move while drawing). On a hit the
    // stroke is cut after the crossing segment's start.
    bool IsFinalLineHit(bool includeNewest = false);
    // Enables the edge shape when the stroke has two points.
    void MakeSolid();

    std::vector<Engine::Vector2> points;
    Engine::Color color{0.2f, 0.2f, 0.25f, 1};
    float width = 0.12f;
    Engine::Handle<Engine::PolylineRenderer> lineRenderer;
    Engine::Handle<Engine::EdgeShape2D> edgeCollider;

protected:
    void Awake() override;

private:
    void Cut(std::size_t count);
    std::vector<Engine::Vector2> LocalPoints() const;
};

// A part of the scene that resets on RestartLoveBall, heard from its start
// until it is destroyed, in the order the parts started.
class LoveBallResetPart : public Engine::Component {
public:
    LoveBallResetPart() = default;
    LoveBallResetPart(const LoveBallResetPart& other) : Engine::Component(other) {}
    virtual void Restart(int key, const Ostrel::Args& args) = 0;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    bool m_Listening = false;
};

class LineCreator : public LoveBallResetPart {
public:
    LineCreator() = default;
    LineCreator(const LineCreator& other)
        : LoveBallResetPart(other), linePrefab(other.linePrefab), lineParent(other.lineParent),
          lineLimit(other.lineLimit) {}
    static void DeclareFields(Engine::FieldList<LineCreator>& f);

    void CheckIsWallOrBall(bool includeNewest = false);
    void CheckLineUsed();
    void InstantiateLine();
    void Restart(int key, const Ostrel::Args& args) override;

    Engine::Handle<Engine::SceneObject> linePrefab;
    Engine::Handle<Engine::SceneObject> lineParent;
    float lineDistance = 0;
    Engine::Handle<Line> activeLine;
    float lineBeenUsed = 0;
    float lineLimit = 14;

protected:
    void Update() override;
};

class SceneGoMgr : public LoveBallResetPart {
public:
    static constexpr float kFallOutY = -30.0f;

    SceneGoMgr() = default;
    SceneGoMgr(const SceneGoMgr& other) : LoveBallResetPart(other), rigList(other.rigList) {}
    static void DeclareFields(Engine::FieldList<SceneGoMgr>& f);

    void Restart(int key, const Ostrel::Args& args) override;

    // The balls' objects; their bodies are added with them, after the
    // scene's references are read.
    std::vector<Engine::Handle<Engine::SceneObject>> rigList;
    Engine::Body2D* Body(std::size_t i) const;
    std::vector<Engine::Vector3> ballStartPos;
    bool m_IsGetResult = false;
    bool isCanFall = false;

protected:
    void Start() override;
    void Update() override;
};

class LoveBall_FailurText : public LoveBallResetPart {
public:
    LoveBall_FailurText() = default;
    LoveBall_FailurText(const LoveBall_FailurText& other) : LoveBallResetPart(other), group(other.group) {}
    static void DeclareFields(Engine::FieldList<LoveBall_FailurText>& f);

    void Restart(int key, const Ostrel::Args& args) override;

    Engine::Handle<Engine::CanvasGroup> group;

protected:
    void Start() override;
};

class Ball : public Engine::Component, public Engine::IContactHandler2D {
public:
    Ball() = default;
    Ball(const Ball&) = default;
    void OnContactBegin2D(const Engine::Contact2D& c) override;
};

} // namespace Corbell::Game
