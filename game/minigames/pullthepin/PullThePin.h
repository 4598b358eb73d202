// Pull the pin: heaps of balls rest on sliding pins above a cup. Coloured
// balls in contact with grey ones colour them; pins pulled by taps let the
// balls fall. Nearly all balls coloured in the cup wins; a grey ball in the
// cup, no coloured ball left, or a bomb blast reaching balls or the cup
// loses, and the panel restarts the scene.
//
// The scene's duty: the cup object named "PullThePin_Bottle", tagged
// "PullThePinBottle", with a trigger shape and a PullThePin_Bottle; pin
// shapes on the layer "Stick", on the first child of the object holding the
// PullThePin_Stick; ball templates holding a PullThePin_Ball.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/foundation/core/Singleton.h"
#include "game/minigames/SmallGameMgrBase.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/physics2d/Contact2D.h"
#include "platform/physics2d/Shape2D.h"

namespace Corbell::Game {

// The counters of one play; the cup zeroes them when a scene is made.
class PullThePin_Mgr : public Ostrel::TSingleton<PullThePin_Mgr> {
public:
    void Init();
    void CheckWin();
    void Win();
    // Asks the panel for a restart once per scene; no win follows a loss.
    // `why` is noted over the fresh attempt (empty: the registered line, a
    // grey ball in the cup); after a blast that counted as a loss, the bomb
    // is why, whatever ended the attempt first.
    void Lose(std::string why = {});

    // The language keys of why an attempt was lost, besides a grey ball in the cup.
    static constexpr std::string_view kRanOutKey = "SmallGame_PullThePin_RanOut";
    static constexpr std::string_view kBlastedKey = "SmallGame_PullThePin_Blasted";
    // The cue line, and its words in a layout with a bomb (the bomb lights
    // when it touches a ball).
    static constexpr std::string_view kCueKey = "SmallGame_PullThePin_Cue";
    static constexpr std::string_view kBombCueKey = "SmallGame_PullThePin_BombCue";

    int ballNumMax = 0;
    int ballInBottle = 0;
    int ballOutBottle = 0;
    int ballColor = 0;
    bool isWin = false;
    bool isLost = false;
    // A blast reached balls or the cup.
    bool isBlasted = false;

private:
    friend class Ostrel::TSingleton<PullThePin_Mgr>;
    PullThePin_Mgr() = default;
};

class PullThePin_SceneMgr : public SmallGameMgrBase {
public:
    PullThePin_SceneMgr() = default;
    PullThePin_SceneMgr(const PullThePin_SceneMgr&) = default;
    static void DeclareFields(Engine::FieldList<PullThePin_SceneMgr>& f) { f.template Inherit<SmallGameMgrBase>(); }

protected:
    // A scene without its cup cannot be won: said once. A layout with a bomb
    // says to keep it off the balls on its cue line (the one showing kCueKey).
    void Start() override;
};

class PullThePin_Ball : public Engine::Component, public Engine::IContactHandler2D {
public:
    static constexpr float kFallOutY = -10.0f;
    static constexpr float kRadiusInCup = 0.08f;

    PullThePin_Ball() = default;
    PullThePin_Ball(const PullThePin_Ball& other)
        : Engine::Component(other), isColourful(other.isColourful), m_Color(other.m_Color), m_Colors(other.m_Colors) {}
    static void DeclareFields(Engine::FieldList<PullThePin_Ball>& f);

    // Grey.
    void Init();
    // Coloured, with a colour drawn from m_Colors.
    void ChangeColor();
    void IntoBottle();

    bool isColourful = false;
    Engine::Color m_Color{0.55f, 0.55f, 0.55f, 1};
    bool isTouchbBttle = false;
    Engine::Handle<Engine::CircleShape2D> circle;
    std::vector<Engine::Color> m_Colors;

    void OnContactStay2D(const Engine::Contact2D& c) override;
    void OnTriggerBegin2D(const Engine::Contact2D& c) override;

protected:
    void Start() override;
    void Update() override;

private:
    void Tint(Engine::Color c);
};

class PullThePin_Spawn : public Engine::Component {
public:
    static constexpr float kSpacing = 0.15f;

    PullThePin_Spawn() = default;
    PullThePin_Spawn(const PullThePin_Spawn&) = default;
    static void DeclareFields(Engine::FieldList<PullThePin_Spawn>& f);

    // The grid offsets of a box: k x 0.15 along each side while below its
    // length (counted, not summed, so 0.45 gives three).
    static std::vector<float> GridSteps(float length);

    Engine::Handle<Engine::SceneObject> ball;
    bool isColorful = false;

protected:
    void Start() override;
};

class PullThePin_Stick : public Engine::Component {
public:
    static constexpr float kOutX = 7.0f;
    static constexpr float kOutSeconds = 0.5f;

    PullThePin_Stick() = default;
    PullThePin_Stick(const PullThePin_Stick&) = default;
    static void DeclareFields(Engine::FieldList<PullThePin_Stick>& f);

    void Move();

    bool isMoveOut = false;
    std::string guideName;
    Engine::Handle<PullThePin_Stick> lastStick;
};

class PullThePin_Bottle : public Engine::Component {
public:
    PullThePin_Bottle() = default;
    PullThePin_Bottle(const PullThePin_Bottle&) = default;
    static void DeclareFields(Engine::FieldList<PullThePin_Bottle>& f);

    void Explode();

    Engine::Handle<Engine::SceneObject> m_ExplodeFX;

protected:
    void Awake() override;
    void Update() override;

private:
    bool m_CheckedCount = false;
};

class PullThePin_Boom : public Engine::Component, public Engine::IContactHandler2D {
public:
    static constexpr float kFuseSeconds = 1.0f;
    static constexpr float kLoseDelaySeconds = 2.0f;
    static constexpr float kShieldedForce = 500.0f;
    static constexpr float kExposedForce = 400.0f;

    PullThePin_Boom() = default;
    PullThePin_Boom(const PullThePin_Boom& other)
        : Engine::Component(other), m_ExplosionRadius(other.m_ExplosionRadius), m_ExplosionFX(other.m_ExplosionFX) {}
    static void DeclareFields(Engine::FieldList<PullThePin_Boom>& f);

    void Explode();
    void OnContactBegin2D(const Engine::Contact2D& c) override;

    bool isLighted = false;
    float m_ExplosionRadius = 1.0f;
    Engine::Handle<Engine::SceneObject> m_ExplosionFX;
};

} // namespace Corbell::Game
