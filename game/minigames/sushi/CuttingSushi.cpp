/*
 * Slides a knife and the camera sideways until the knife reaches maxX, which passes the game,
 * while presses make the knife stroke down and split the mesh it meets. CuttingSushiManager shows
 * one layout and starts the slide on a signal or after a delay. KnifeController runs the stroke
 * and calls SplitController::Cut at its lowest point. The pass depends on the distance travelled
 * alone; cuts are not counted.
 */
#include "game/minigames/sushi/CuttingSushi.h"

#include <cmath>

#include "framework/foundation/core/EventSystem.h"
#include "game/core/base/EventID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/minigame/SmallGameManager.h"
#include "game/minigames/SmallGameWords.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Time.h"
#include "platform/graphics/MeshSplitter.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/tween/TransformTweens.h"

namespace Corbell::Game {

namespace {
[[maybe_unused]] const bool kCuttingSushiWords =
    SmallGameWords::Register("CuttingSushi", "SmallGame_CuttingSushi_Won", "");
} // namespace

namespace {
// Holds a handle rather than a pointer, so S() can give null once the manager is gone. Returned by
// reference because Awake and OnDestroy assign to it.
Engine::Handle<CuttingSushiManager>& Current() {
    static Engine::Handle<CuttingSushiManager> current;
    return current;
}
} // namespace

// ---- manager ----

void CuttingSushiManager::DeclareFields(Engine::FieldList<CuttingSushiManager>& f) {
    f.Add("goList", &CuttingSushiManager::goList)
        .Add("moveSpeed", &CuttingSushiManager::moveSpeed)
        .Add("camera", &CuttingSushiManager::camera)
        .Add("knife", &CuttingSushiManager::knife)
        .Add("maxX", &CuttingSushiManager::maxX);
}

CuttingSushiManager* CuttingSushiManager::S() { return Current().Get(); }

// Clamps to the list: with three layouts, -1 gives 0, 1 gives 1 and 5 gives 2. An empty list gives
// -1, which matches no entry.
int CuttingSushiManager::VariantIndex(int index, int count) {
    if (count <= 0) return -1;
    return index < 0 ? 0 : index >= count ? count - 1 : index;
}

void CuttingSushiManager::Awake() {
    Current() = Engine::Handle<CuttingSushiManager>(this);
    // The flag pairs one registration with one removal in OnDestroy.
    if (!m_Listening) {
        m_Listening = true;
        Ostrel::EventSystem::S().Register(
            EventID::OnSmallGameTipShowFinished,
            Ostrel::OnEvent(this, &CuttingSushiManager::OnSmallGameTipsShowFinishedCallBack));
    }
    PlayerInfoData* player = GameDataMgr::S().GetPlayerInfoData();
    const int shown = VariantIndex(SmallGameManager::S().GetRepeatSceneCount(player != nullptr ? player->GetLevel() : 1),
                                   static_cast<int>(goList.size()));
    for (std::size_t i = 0; i < goList.size(); ++i)
        if (Engine::SceneObject* o = goList[i].Get()) o->SetActive(static_cast<int>(i) == shown);
    // After a restart no tip-shown signal comes: play also starts by itself.
    StartRoutine(StartSoon());
}

// Sets the same flag as the tip callback, so whichever comes first starts play and the other
// changes nothing.
Engine::Routine CuttingSushiManager::StartSoon() {
    co_await Engine::WaitGameSeconds{kStartDelay};
    m_IsStarting = true;
}

void CuttingSushiManager::OnSmallGameTipsShowFinishedCallBack(int /*key*/, const Ostrel::Args& /*args*/) {
    m_IsStarting = true;
}

void CuttingSushiManager::OnDestroy() {
    if (m_Listening) {
        m_Listening = false;
        Ostrel::EventSystem::S().UnRegister(
            EventID::OnSmallGameTipShowFinished,
            Ostrel::OnEvent(this, &CuttingSushiManager::OnSmallGameTipsShowFinishedCallBack));
    }
    // Clears the slot only if it still points here; a newer manager whose Awake ran before this
    // call keeps its place.
    if (Current().Get() == this) Current() = {};
}

// Without a knife nothing moves and no pass is sent. A missing camera only leaves the view still.
void CuttingSushiManager::Update() {
    Engine::Transform* k = knife.Get();
    if (!m_IsStarting || k == nullptr) return;
    if (k->position().x < maxX) {
        const float step = moveSpeed * Engine::Time::deltaTime();
        // Adds to the current position, so a vertical stroke running in KnifeController is kept.
        // The knife follows its own right axis and the camera world x, so they keep pace only
        // while that axis points along +x. At speed 2 and a 0.02 s frame, both advance 0.04.
        k->position(k->position() + k->right() * step);
        if (Engine::Transform* c = camera.Get()) c->position(c->position() + Engine::Vector3(step, 0, 0));
    } else if (!isSend) {
        // Set before sending, so the later frames spent beyond maxX do not send the pass again.
        isSend = true;
        Ostrel::EventSystem::S().Send(EventID::OnPassSmallGame);
    }
}

// ---- the cut ----

void SplitController::DeclareFields(Engine::FieldList<SplitController>& f) {
    f.Add("plane", &SplitController::plane).Add("planeRayGo", &SplitController::planeRayGo);
}

// Casts along the up axis of rayFrom and splits the first thing hit, which must carry
// MeshSplittable on the same object as its collider. True means the split returned at least one
// piece; a miss or a missing transform gives false.
bool SplitController::CutAlong(const Engine::Transform* rayFrom, const Engine::Transform* plane, Engine::Vector3 normal) {
    if (rayFrom == nullptr || plane == nullptr) return false;
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(rayFrom->position(), rayFrom->up(), hit) || hit.collider == nullptr) return false;
    auto* part = hit.collider->sceneObject()->GetComponent<Engine::MeshSplittable>();
    if (part == nullptr) return false;
    return !part->Split({Engine::CutPlane{plane->position(), normal}}).empty();
}

// The normal is fixed to world x, so the plane object supplies only a position and turning it does
// not tilt the cut.
bool SplitController::Cut() { return CutAlong(planeRayGo.Get(), plane.Get(), {1, 0, 0}); }

// ---- the knife ----

void KnifeController::DeclareFields(Engine::FieldList<KnifeController>& f) {
    f.Add("maxY", &KnifeController::maxY)
        .Add("minY", &KnifeController::minY)
        .Add("MoveSpeed", &KnifeController::MoveSpeed)
        .Add("splitController", &KnifeController::splitController);
}

void KnifeController::Update() {
    // Presses during a stroke are dropped, not queued. A MoveSpeed of zero or less is refused
    // because the durations below divide by it.
    if (!Engine::Input::GetMouseButtonDown(0) || knifeIsCutting || MoveSpeed <= 0) return;
    knifeIsCutting = true;
    Engine::Transform* t = sceneObject()->transform();
    // The way down is timed from the current height, the way up from the full range, so both run
    // at MoveSpeed. From y = 5 with minY 1, maxY 3 and speed 4, down takes 1 s and up 0.5 s.
    const float down = std::abs(t->position().y - minY) / MoveSpeed;
    const float up = std::abs(minY - maxY) / MoveSpeed;
    Engine::TweenManager& tweens = Engine::TweenManager::Main();
    Engine::Sequence s = tweens.NewSequence();
    s.Append(Engine::Tweens::MoveAxis(t, Engine::Axis::Y, minY, down).SetEase(Engine::Ease::Linear));
    // Placed between the two moves so that the cut happens with the knife at minY.
    s.AppendCallback([this] {
        if (SplitController* split = splitController.Get()) split->Cut();
    });
    s.Append(Engine::Tweens::MoveAxis(t, Engine::Axis::Y, maxY, up).SetEase(Engine::Ease::Linear));
    // Released only back at maxY, so the next stroke starts from there.
    s.AppendCallback([this] { knifeIsCutting = false; });
    // The callbacks capture a raw this, so the sequence is tied to this component.
    Engine::Tweens::Bind(s, this);
}

// ---- the developer's cutter ----

void test::DeclareFields(Engine::FieldList<test>& f) {
    f.Add("plane", &test::plane).Add("planeRayGo", &test::planeRayGo);
}

// Runs on the right button and cuts along the plane's own up axis, so here its rotation does
// matter. The plane is tested first because it is dereferenced in the call; CutAlong handles a
// missing ray object itself.
void test::Update() {
    if (!Engine::Input::GetMouseButtonDown(1) || plane.Get() == nullptr) return;
    SplitController::CutAlong(planeRayGo.Get(), plane.Get(), plane->up());
}

} // namespace Corbell::Game

ENGINE_REGISTER_COMPONENT(Corbell::Game::CuttingSushiManager)
ENGINE_REGISTER_FIELDS(Corbell::Game::CuttingSushiManager)
ENGINE_REGISTER_COMPONENT(Corbell::Game::SplitController)
ENGINE_REGISTER_FIELDS(Corbell::Game::SplitController)
ENGINE_REGISTER_COMPONENT(Corbell::Game::KnifeController)
ENGINE_REGISTER_FIELDS(Corbell::Game::KnifeController)
ENGINE_REGISTER_COMPONENT(Corbell::Game::test)
ENGINE_REGISTER_FIELDS(Corbell::Game::test)
