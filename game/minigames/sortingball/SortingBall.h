// Sorting balls (scene "SortingBall"): tubes on the scene canvas hold
// coloured balls from the bottom up; tap a tube to lift its top ball, tap a
// tube with room (four at most) to drop it there. Won when every tube is
// empty or holds four balls of one colour; a completed tube sinks once and
// afterwards only shakes. No loss.
//
// While a dropped ball is on its way taps are ignored; a drop whose ball is
// gone does not complete. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "framework/foundation/core/Singleton.h"
#include "game/minigames/RestShake.h"
#include "platform/assets/Sprite.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Corbell::Game {

enum class BallType : int { Empty = 0, Red = 1, Green = 2, Yellow = 3, Blue = 4 };
ENGINE_ENUM_NAMES(BallType, {BallType::Empty, "Empty"}, {BallType::Red, "Red"}, {BallType::Green, "Green"},
                  {BallType::Yellow, "Yellow"}, {BallType::Blue, "Blue"})

struct BottleData {
    std::vector<BallType> Balls; // bottom first; Empty makes no ball
    static void DeclareFields(Engine::FieldList<BottleData>& f);
};

class Bottle;

class LittleBalls : public Engine::Component {
public:
    LittleBalls() = default;
    LittleBalls(const LittleBalls& other)
        : Engine::Component(other), sprites(other.sprites), BottleBottomSpaceHeight(other.BottleBottomSpaceHeight) {}
    static void DeclareFields(Engine::FieldList<LittleBalls>& f);

    void Init(int type, Engine::RectTransform* bottle);
    void MoveUp2(Engine::RectTransform* bottle);
    void MoveDown2(Engine::RectTransform* bottle);
    Engine::Vector2 GetCurrentBottleTopPos(const Engine::RectTransform* bottle) const;
    Engine::Vector2 GetCurrentBottleInPos(const Engine::RectTransform* bottle) const;
    Engine::RectTransform* rect() const;

    BallType ballType = BallType::Empty;
    std::vector<Engine::AssetRef<Engine::Sprite>> sprites; // [0] Blue, [1] Red
    float BottleBottomSpaceHeight = 10.0f;
};

class Bottle : public Engine::Component {
public:
    Bottle() = default;
    Bottle(const Bottle& other) : Engine::Component(other) {}

    void Init(const BottleData& data, Engine::SceneObject* ballTemplate);
    void OnClick();
    // True when a ball was lifted.
    bool TakeOutBall();
    // True when the lifted ball went in.
    bool TakeInBall();
    void CheckBottle();
    void Shake();
    int count() const { return static_cast<int>(ballsStack.size()); }
    Engine::RectTransform* rect() const { return m_Rect.Get(); }

    std::vector<Engine::Handle<LittleBalls>> ballsStack; // top = last
    bool isFull = false;
    int m_MaxBallNum = 4;

private:
    Engine::Handle<Engine::RectTransform> m_Rect;
    Engine::Handle<Engine::Button> m_Button;
    RestShake m_Shake;
};

class BallsMgr : public Ostrel::TSingleton<BallsMgr> {
public:
    void Init();
    void CheckAllBottle();
    bool dropping() const { return m_Dropping > 0; }
    void DropStarted() { ++m_Dropping; }
    void DropEnded() { m_Dropping = m_Dropping > 0 ? m_Dropping - 1 : 0; }

    std::vector<Engine::Handle<Bottle>> bottles;
    Engine::Handle<LittleBalls> SelectedBall;

private:
    int m_Dropping = 0;
};

class SortingStart : public Engine::Component {
public:
    static constexpr float kSpacing = 60.0f;

    SortingStart() = default;
    SortingStart(const SortingStart& other) = default;
    static void DeclareFields(Engine::FieldList<SortingStart>& f);

    void Init();

    std::vector<BottleData> bottleDatas;
    Engine::Handle<Engine::SceneObject> bottleTemplate;
    Engine::Handle<Engine::SceneObject> ballTemplate;
    Engine::Handle<Engine::RectTransform> Content;

protected:
    void Start() override { Init(); }
};

} // namespace Corbell::Game
