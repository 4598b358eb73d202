/*
 * Plays a scene where tapped pins let balls drop towards a cup, and decides how it ends. Spawners
 * fill the scene and count their balls, coloured balls pass colour to grey ones they touch, and
 * each ball reports once, on reaching the cup or falling out. The counts live in the shared
 * PullThePin_Mgr, where CheckWin turns them into a win or a restart event. A bomb that catches the
 * cup or an unshielded ball forces a loss after a delay. The cup must wake before the spawners
 * start, because its Awake clears the counts.
 */
#include "game/minigames/pullthepin/PullThePin.h"

#include <cmath>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/tables/AutoTranslation.h"
#include "game/core/base/EventID.h"
#include "game/minigames/SmallGameWords.h"
#include "game/minigames/worldkit/WorldInput.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/input/Input.h"
#include "platform/physics2d/Body2D.h"
#include "platform/physics2d/Space2D.h"
#include "platform/tween/TransformTweens.h"

namespace Corbell::Game {

namespace {

// A copy of an effect template, shown at `at` under `parent`.
void ShowEffect(const Engine::Handle<Engine::SceneObject>& fx, Engine::Vector3 at, Engine::Transform* parent) {
    // Without a template there is simply no effect. The copy is placed before it is activated, so
    // it does not appear elsewhere first.
    const Engine::SceneObject* original = fx.Get();
    if (original == nullptr) return;
    Engine::SceneObject* made = Engine::Object::Instantiate(original, parent);
    made->transform()->position(at);
    made->SetActive(true);
}

} // namespace

// ---- counters ----

void PullThePin_Mgr::Init() {
    // ballNumMax counts the balls spawned and ballColor the coloured ones still in play outside
    // the cup. ballInBottle counts coloured balls in the cup; ballOutBottle, despite its name,
    // counts grey balls that reached the cup.
    ballNumMax = ballInBottle = ballOutBottle = ballColor = 0;
    isWin = isLost = isBlasted = false;
}

// The order decides. With 20 balls the 17th coloured one in the cup wins (17 > 16), whatever else
// has happened. Short of that, one grey ball in the cup loses, and so does having no coloured ball
// left: if 5 of 20 fall out and 15 are in the cup, ballColor is 0 and 15 is not enough.
void PullThePin_Mgr::CheckWin() {
    if (ballInBottle > ballNumMax - 4) Win();
    else if (ballOutBottle >= 1) Lose();
    else if (ballColor == 0) Lose(SmallGameWords::Text(kRanOutKey));
}

void PullThePin_Mgr::Win() {
    // The first result stands until Init; Lose keeps the same rule.
    if (isWin || isLost) return;
    isWin = true;
    Ostrel::Log::i("游戏成功");
    Ostrel::EventSystem::S().Send(EventID::OnPassSmallGame);
}

void PullThePin_Mgr::Lose(std::string why) {
    if (isWin || isLost) return;
    isLost = true;
    Ostrel::Log::i("游戏失败");
    // A blast overrides the caller's reason, so a loss found by CheckWin after the explosion is
    // explained by the blast too.
    if (isBlasted) why = SmallGameWords::Text(kBlastedKey);
    if (why.empty()) Ostrel::EventSystem::S().Send(EventID::RestartSmallGame);
    else Ostrel::EventSystem::S().Send(EventID::RestartSmallGame, Ostrel::MakeArgs(why));
}

// ---- scene manager ----

void PullThePin_SceneMgr::Start() {
    // The cup also reads the taps that move the pins, so without it no pin would react either. The
    // scene still runs on.
    if (Engine::Object::FindFirst<PullThePin_Bottle>() == nullptr)
        Ostrel::Log::e("PullThePin: the scene has no cup (PullThePin_Bottle); it cannot be won");
    // Scenes with a bomb swap the usual cue for the bomb's; texts with other keys are left alone.
    if (GetComponentsInChildren<PullThePin_Boom>().empty()) return;
    for (Ostrel::AutoTranslation* words : GetComponentsInChildren<Ostrel::AutoTranslation>())
        if (words->sKey() == PullThePin_Mgr::kCueKey) words->SetKey(std::string(PullThePin_Mgr::kBombCueKey));
}

// ---- ball ----

void PullThePin_Ball::DeclareFields(Engine::FieldList<PullThePin_Ball>& f) {
    f.Add("m_Colors", &PullThePin_Ball::m_Colors);
}

// Leaves the colour alone, since the spawner sets it as soon as it has made the ball.
void PullThePin_Ball::Start() {
    isTouchbBttle = false;
    circle = Engine::Handle<Engine::CircleShape2D>(sceneObject()->GetComponent<Engine::CircleShape2D>());
}

void PullThePin_Ball::Tint(Engine::Color c) {
    if (auto* r = sceneObject()->GetComponent<Engine::SpriteRenderer>()) r->color(c);
}

void PullThePin_Ball::Init() {
    m_Color = Engine::Color(0.55f, 0.55f, 0.55f, 1);
    Tint(m_Color);
    isColourful = false;
}

void PullThePin_Ball::ChangeColor() {
    // The size is passed as the upper bound, so Range must exclude it for the index to stay in
    // m_Colors. With no colours listed the ball keeps its look but still counts as coloured.
    if (!m_Colors.empty())
        Tint(m_Colors[static_cast<std::size_t>(Engine::EngineRandom::Range(0, static_cast<int>(m_Colors.size())))]);
    isColourful = true;
    // Counts on each call, so a caller must first make sure that the ball is not yet coloured.
    ++PullThePin_Mgr::S().ballColor;
}

void PullThePin_Ball::IntoBottle() {
    // Update sets the same flag for a ball that falls out, so a ball is counted at one end or the
    // other, not at both.
    if (isTouchbBttle) return;
    isTouchbBttle = true;
    PullThePin_Mgr& mgr = PullThePin_Mgr::S();
    if (isColourful) {
        // The ball moves from one count to the other, so their sum changes only when a ball is
        // coloured or falls out.
        ++mgr.ballInBottle;
        --mgr.ballColor;
    } else {
        ++mgr.ballOutBottle;
        Engine::Object::Destroy(sceneObject());
    }
    if (Engine::CircleShape2D* c = circle.Get()) c->radius(kRadiusInCup);
}

// Colour spreads from the coloured ball's side. It uses the lasting contact because a ball may
// gain its colour while already resting against grey ones; a begin event for those would have
// passed by then.
void PullThePin_Ball::OnContactStay2D(const Engine::Contact2D& c) {
    if (!isColourful) return;
    Engine::SceneObject* other = c.otherObject.Get();
    auto* ball = other != nullptr ? other->GetComponent<PullThePin_Ball>() : nullptr;
    if (ball != nullptr && !ball->isColourful) ball->ChangeColor();
}

void PullThePin_Ball::OnTriggerBegin2D(const Engine::Contact2D& c) {
    Engine::SceneObject* other = c.otherObject.Get();
    if (other == nullptr || !other->CompareTag("PullThePinBottle") || other->GetComponent<PullThePin_Bottle>() == nullptr)
        return;
    // Counted before the check, so that CheckWin sees this ball.
    IntoBottle();
    PullThePin_Mgr::S().CheckWin();
}

void PullThePin_Ball::Update() {
    if (isTouchbBttle || sceneObject()->transform()->position().y >= kFallOutY) return;
    isTouchbBttle = true;
    // A coloured ball that falls out can be the last one, which makes the check below a loss. A
    // grey one changes no count.
    if (isColourful) --PullThePin_Mgr::S().ballColor;
    PullThePin_Mgr::S().CheckWin();
    Engine::Object::Destroy(sceneObject());
}

// ---- spawner ----

void PullThePin_Spawn::DeclareFields(Engine::FieldList<PullThePin_Spawn>& f) {
    f.Add("ball", &PullThePin_Spawn::ball).Add("isColorful", &PullThePin_Spawn::isColorful);
}

// Offsets from 0 upwards, strictly below the length: 3.5 spacings give four steps (0 to 3),
// exactly 3 give three, and a length of zero or less gives none.
std::vector<float> PullThePin_Spawn::GridSteps(float length) {
    std::vector<float> steps;
    for (int k = 0; k * kSpacing < length; ++k) steps.push_back(static_cast<float>(k) * kSpacing);
    return steps;
}

void PullThePin_Spawn::Start() {
    const Engine::SceneObject* original = ball.Get();
    const auto* box = sceneObject()->GetComponent<Engine::BoxShape2D>();
    if (original == nullptr || box == nullptr) {
        Ostrel::Log::e("PullThePin_Spawn \"" + sceneObject()->name() + "\": no ball template or no box");
        return;
    }
    Engine::Transform* self = sceneObject()->transform();
    // The grid grows right and up from the spawner's own position; the box lends only its size. A
    // box of 3.5 by 2 spacings makes 4 x 2 = 8 balls.
    const Engine::Vector3 origin = self->position();
    for (float x : GridSteps(box->size().x)) {
        for (float y : GridSteps(box->size().y)) {
            Engine::SceneObject* made = Engine::Object::Instantiate(original, self);
            made->transform()->position(origin + Engine::Vector3(x, y, 0));
            made->transform()->rotation(Engine::Quaternion::identity());
            made->SetActive(true);
            if (auto* b = made->GetComponent<PullThePin_Ball>()) {
                // ChangeColor also adds the ball to ballColor, while Init leaves the counts alone.
                if (isColorful) b->ChangeColor();
                else b->Init();
            }
            ++PullThePin_Mgr::S().ballNumMax;
        }
    }
}

// ---- pin ----

void PullThePin_Stick::DeclareFields(Engine::FieldList<PullThePin_Stick>& f) {
    f.Add("guideName", &PullThePin_Stick::guideName).Add("lastStick", &PullThePin_Stick::lastStick);
}

void PullThePin_Stick::Move() {
    if (isMoveOut) return;
    // A pin with a predecessor stays put until that one is out; without one it is free from the
    // start.
    if (const PullThePin_Stick* before = lastStick.Get(); before != nullptr && !before->isMoveOut) return;
    // Set as the slide begins, so a second tap does nothing and the next pin is free at once,
    // without waiting for the tween.
    isMoveOut = true;
    Engine::Transform* self = sceneObject()->transform();
    if (self->childCount() > 0)
        Engine::Tweens::LocalMoveAxis(self->GetChild(0), Engine::Axis::X, kOutX, kOutSeconds)
            .SetEase(Engine::Ease::InCirc);
    Ostrel::EventSystem::S().Send(EventID::NextHandGuide, Ostrel::MakeArgs(guideName));
}

// ---- cup ----

void PullThePin_Bottle::DeclareFields(Engine::FieldList<PullThePin_Bottle>& f) {
    f.Add("m_ExplodeFX", &PullThePin_Bottle::m_ExplodeFX);
}

// Awake comes before the spawners' Start, which adds to ballNumMax and ballColor. Clearing any
// later would wipe out their counts.
void PullThePin_Bottle::Awake() { PullThePin_Mgr::S().Init(); }

void PullThePin_Bottle::Update() {
    if (!m_CheckedCount) {
        // Every spawner has started by the first update.
        m_CheckedCount = true;
        if (PullThePin_Mgr::S().ballNumMax <= 4)
            Ostrel::Log::w("PullThePin: only " + std::to_string(PullThePin_Mgr::S().ballNumMax) +
                           " balls; the win needs more than (balls - 4) in the cup");
    }
    if (!Engine::Input::GetMouseButtonDown(0)) return;
    Engine::Shape2D* hit = Engine::Space2D::OverlapPoint(WorldInput::PointerOnPlane());
    // The tapped shape belongs to a child of the pin, the part that Move slides out, so the
    // component is sought on the parent.
    Engine::Transform* parent = hit != nullptr ? hit->sceneObject()->transform()->parent() : nullptr;
    if (auto* stick = parent != nullptr ? parent->sceneObject()->GetComponent<PullThePin_Stick>() : nullptr)
        stick->Move();
}

// The cup is switched off, not destroyed. The effect goes under its parent, as a child of the
// inactive cup would stay hidden.
void PullThePin_Bottle::Explode() {
    Engine::Transform* self = sceneObject()->transform();
    sceneObject()->SetActive(false);
    ShowEffect(m_ExplodeFX, self->position(), self->parent());
}

// ---- bomb ----

void PullThePin_Boom::DeclareFields(Engine::FieldList<PullThePin_Boom>& f) {
    f.Add("m_ExplosionRadius", &PullThePin_Boom::m_ExplosionRadius).Add("m_ExplosionFX", &PullThePin_Boom::m_ExplosionFX);
}

void PullThePin_Boom::OnContactBegin2D(const Engine::Contact2D& c) {
    Engine::SceneObject* other = c.otherObject.Get();
    // One fuse per bomb: further contacts during the burn change nothing.
    if (isLighted || other == nullptr) return;
    // Balls, other bombs and the cup light the fuse; walls and pins do not.
    if (other->GetComponent<PullThePin_Ball>() == nullptr && other->GetComponent<PullThePin_Boom>() == nullptr &&
        other->name() != "PullThePin_Bottle")
        return;
    isLighted = true;
    // The fuse dies with the bomb.
    Engine::Tweens::Bind(Engine::TweenManager::Main().DelayedCall(kFuseSeconds, [this] { Explode(); }), this);
}

void PullThePin_Boom::Explode() {
    Engine::Transform* self = sceneObject()->transform();
    const Engine::Vector3 at3 = self->position();
    const Engine::Vector2 at{at3.x, at3.y};
    const int stickMask = 1 << Engine::Layers::NameToLayer("Stick");
    bool lost = false;
    for (Engine::Shape2D* shape : Engine::Space2D::OverlapCircleAll(at, m_ExplosionRadius)) {
        Engine::SceneObject* go = shape->sceneObject();
        if (auto* cup = go->GetComponent<PullThePin_Bottle>()) {
            cup->Explode();
            lost = true;
            continue;
        }
        auto* ball = go->GetComponent<PullThePin_Ball>();
        if (ball == nullptr || go == sceneObject()) continue;
        const Engine::Vector3 p3 = go->transform()->position();
        const Engine::Vector2 p{p3.x, p3.y};
        const float distance = (p - at).magnitude();
        // Pushes away from the lowest point of the blast circle, which lifts balls level with the
        // bomb. With radius 2, the bomb at (0, 0) and a ball at (1, 0), the push is (1, 2)
        // normalized, about (0.45, 0.89).
        const Engine::Vector2 push = (p - Engine::Vector2(at.x, at.y - m_ExplosionRadius)).normalized();
        auto* body = go->GetComponent<Engine::Body2D>();
        // The ray ends at the ball, so a pin behind it gives no cover. A ball exactly at the
        // centre has no direction to cast in, and the distance test treats it as exposed without
        // dividing by zero.
        const bool shielded =
            distance > 0 && static_cast<bool>(Engine::Space2D::CastRay(at, (p - at) / distance, distance, stickMask));
        if (shielded) {
            // A pin in between softens the blast to a fixed push; the ball keeps its shape and
            // stays in play.
            if (body != nullptr) body->AddForce(push * kShieldedForce);
            continue;
        }
        // Without its shape the ball passes through everything and drops out of the world, where
        // Update takes it off the counts.
        if (Engine::CircleShape2D* c = ball->circle.Get()) c->enabled(false);
        if (body != nullptr) {
            body->linearDrag(0);
            // The added 0.5 bounds the force: twice kExposedForce at distance 0, half of it at
            // 1.5.
            body->AddForce(push * (kExposedForce / (distance + 0.5f)));
        }
        lost = true;
    }
    Engine::Transform* parent = self->parent();
    if (lost) {
        // Set now, not with the delayed loss, because thrown balls may fall out and end the game
        // sooner, and Lose has to know the cause by then.
        PullThePin_Mgr::S().isBlasted = true;
        Ostrel::EventSystem::S().Send(EventID::OnChangeSmallGameBtnState, Ostrel::MakeArgs(false));
        // The loss waits for the scene, not for the bomb, which goes now.
        if (parent != nullptr)
            Engine::Tweens::Bind(
                Engine::TweenManager::Main().DelayedCall(kLoseDelaySeconds, [] { PullThePin_Mgr::S().Lose(); }), parent);
    }
    ShowEffect(m_ExplosionFX, at3, parent);
    // Last, after the effect and the delayed loss have been handed to the parent, which outlives
    // the bomb.
    Engine::Object::Destroy(sceneObject());
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::PullThePin_SceneMgr, Corbell::Game::SmallGameMgrBase)
ENGINE_REGISTER_FIELDS(Corbell::Game::PullThePin_SceneMgr)
ENGINE_REGISTER_COMPONENT(Corbell::Game::PullThePin_Ball)
ENGINE_REGISTER_FIELDS(Corbell::Game::PullThePin_Ball)
ENGINE_REGISTER_COMPONENT(Corbell::Game::PullThePin_Spawn)
ENGINE_REGISTER_FIELDS(Corbell::Game::PullThePin_Spawn)
ENGINE_REGISTER_COMPONENT(Corbell::Game::PullThePin_Stick)
ENGINE_REGISTER_FIELDS(Corbell::Game::PullThePin_Stick)
ENGINE_REGISTER_COMPONENT(Corbell::Game::PullThePin_Bottle)
ENGINE_REGISTER_FIELDS(Corbell::Game::PullThePin_Bottle)
ENGINE_REGISTER_COMPONENT(Corbell::Game::PullThePin_Boom)
ENGINE_REGISTER_FIELDS(Corbell::Game::PullThePin_Boom)

namespace {
// Registers both the win and the loss words during static initialization; the constant itself is
// not read.
[[maybe_unused]] const bool kPullThePinWords =
    Corbell::Game::SmallGameWords::Register("PullThePin", "SmallGame_PullThePin_Won", "SmallGame_PullThePin_Lost");
} // namespace
