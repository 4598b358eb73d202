/*
 * Turns a ball on the canvas and throws one waiting cutter into it per press. FlyCuttersMgr::Init
 * builds an attempt: obstacles under the ball, throwable cutters under m_CutterContent and, in
 * throwing order, in m_Cutters. Update takes the front one and hands it to Cutter::Move, whose
 * tween ends by making it a child of the ball; the landing that finds no cutters left starts the
 * win. A contact during flight goes through OnTriggerBegin2D to Fail, which pauses Update, removes
 * the flying cutters and runs Init again after kRebuildSeconds. isTrigger and the parent's name
 * together tell waiting, flying and stuck cutters apart.
 */
#include "game/minigames/flycutters/FlyCutters.h"

#include <algorithm>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "game/core/base/EventID.h"
#include "game/minigames/SmallGameWords.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/EventData.h"
#include "platform/ui/UIEventSystem.h"

namespace Corbell::Game {

namespace {
// The bool is never read; its initialiser does the work at static initialisation. Fail looks the
// lost words up under the same "FlyCutters" key, so the two must match.
[[maybe_unused]] const bool kFlyCuttersWords =
    SmallGameWords::Register("FlyCutters", "SmallGame_FlyCutters_Won", "SmallGame_FlyCutters_Lost");
} // namespace

namespace {

// Fail sends false and its rebuild sends true again; a win sends false and leaves it so.
void SendButtons(bool shown) {
    Ostrel::EventSystem::S().Send(EventID::OnChangeSmallGameBtnState, Ostrel::MakeArgs(shown));
}

} // namespace

// ---- cutter ----

void Cutter::DeclareFields(Engine::FieldList<Cutter>& f) {
    f.Add("m_Needle_1", &Cutter::m_Needle_1).Add("m_Needle_2", &Cutter::m_Needle_2);
}

// A cutter counts as stuck by its parent's name alone, so the object behind m_Ball has to be
// called "Ball". Under another name, stuck cutters and obstacles would still pass for flying ones
// and their contacts would fail the attempt.
bool Cutter::InBall() const {
    const Engine::Transform* parent = sceneObject()->transform()->parent();
    return parent != nullptr && parent->sceneObject()->name() == "Ball";
}

// Shows needle 1 on a cutter to be thrown and needle 2 on an obstacle. An obstacle has isTrigger
// set from the start, yet its contacts are ignored because InBall() holds for it; a waiting
// cutter's are ignored because isTrigger is still false.
void Cutter::Init(FlyCuttersMgr* owner, bool isObstaclesNums) {
    manager = Engine::Handle<FlyCuttersMgr>(owner);
    if (Engine::SceneObject* n1 = m_Needle_1.Get()) n1->SetActive(!isObstaclesNums);
    if (Engine::SceneObject* n2 = m_Needle_2.Get()) n2->SetActive(isObstaclesNums);
    isTrigger = isObstaclesNums;
}

void Cutter::Move(Engine::RectTransform* ball, int leftover, Engine::Text* count, Engine::SceneObject* winFx) {
    isTrigger = true;
    auto* self = sceneObject()->GetComponent<Engine::RectTransform>();
    if (self == nullptr || ball == nullptr) return;
    // The landing runs kFlightSeconds later, when any of these objects may be gone, so it keeps
    // handles and tests each one again.
    Engine::Handle<Engine::RectTransform> target(ball);
    Engine::Handle<Engine::Text> text(count);
    Engine::Handle<Engine::SceneObject> fx(winFx);
    Engine::Handle<FlyCuttersMgr> owner = manager;
    Engine::TweenManager& tweens = Engine::TweenManager::Main();
    const float fromY = self->anchoredPosition().y;
    // Read once at the throw, which is enough because Update only rotates the ball. The value is
    // used unconverted as the cutter's own anchored y, so both must be measured from the same
    // origin.
    const float toY = ball->anchoredPosition().y;
    Engine::Sequence s = tweens.NewSequence();
    s.Append(tweens.To<float>([self] { return self->anchoredPosition().y; },
                              [self](float y) { self->anchoredPosition({self->anchoredPosition().x, y}); }, toY,
                              kFlightSeconds)
                 .SetEase(Engine::Ease::Linear));
    (void)fromY;
    s.AppendCallback([this, target, text, fx, owner, leftover] {
        Engine::RectTransform* b = target.Get();
        if (b == nullptr) return;
        Engine::Transform* t = sceneObject()->transform();
        // With this change of parent the cutter stops being flying(), turns with the ball, and can
        // no longer cause a failure.
        t->SetParent(b->sceneObject()->transform(), true);
        t->SetAsFirstSibling();
        if (Engine::Text* c = text.Get()) c->text(std::to_string(leftover));
        // leftover was fixed at the throw. All flights last equally long, so cutters land in
        // throwing order and the one carrying 0 lands last.
        if (leftover != 0) return;
        if (Engine::SceneObject* f = fx.Get()) f->SetActive(true);
        b->sceneObject()->SetActive(false);
        Ostrel::Log::i("游戏成功");
        SendButtons(false);
        if (FlyCuttersMgr* m = owner.Get())
            Engine::Tweens::Bind(Engine::TweenManager::Main().DelayedCall(
                                     kWinDelay, [] { Ostrel::EventSystem::S().Send(EventID::OnPassSmallGame); }),
                                 m);
    });
    // The flight dies with the cutter (a failure removes it).
    Engine::Tweens::Bind(s, this);
}

void Cutter::OnTriggerBegin2D(const Engine::Contact2D& /*c*/) {
    // Both partners of a contact may report it; only the one in flight gets past this test, so a
    // stuck cutter that is hit does not call Fail itself.
    if (!isTrigger || InBall()) return;
    if (FlyCuttersMgr* m = manager.Get()) m->Fail(this);
}

// ---- manager ----

FlyCuttersMgr::FlyCuttersMgr(const FlyCuttersMgr& other)
    : SmallGameMgrBase(other), flyCutterNum(other.flyCutterNum), obstaclesNum(other.obstaclesNum),
      angularSpeed(other.angularSpeed), m_CutterPrefab(other.m_CutterPrefab), m_CutterContent(other.m_CutterContent),
      m_Ball(other.m_Ball), m_BallText(other.m_BallText), BallWinFx(other.BallWinFx) {}

// These are the fields the copy constructor carries over. m_Cutters and isPause are in neither
// place, so a copy starts unpaused with nothing waiting; a new setting belongs in both.
void FlyCuttersMgr::DeclareFields(Engine::FieldList<FlyCuttersMgr>& f) {
    f.Inherit<SmallGameMgrBase>();
    f.Add("flyCutterNum", &FlyCuttersMgr::flyCutterNum)
        .Add("obstaclesNum", &FlyCuttersMgr::obstaclesNum)
        .Add("angularSpeed", &FlyCuttersMgr::angularSpeed)
        .Add("m_CutterPrefab", &FlyCuttersMgr::m_CutterPrefab)
        .Add("m_CutterContent", &FlyCuttersMgr::m_CutterContent)
        .Add("m_Ball", &FlyCuttersMgr::m_Ball)
        .Add("m_BallText", &FlyCuttersMgr::m_BallText)
        .Add("BallWinFx", &FlyCuttersMgr::BallWinFx);
}

void FlyCuttersMgr::Start() { Init(); }

void FlyCuttersMgr::Init() {
    Engine::RectTransform* ball = m_Ball.Get();
    const Engine::SceneObject* prefab = m_CutterPrefab.Get();
    if (ball == nullptr || prefab == nullptr || m_CutterContent.Get() == nullptr) {
        Ostrel::Log::e("FlyCuttersMgr: the ball, the cutter template or the cutters' place is missing");
        return;
    }
    m_Cutters.clear();
    Engine::Transform* ballT = ball->sceneObject()->transform();
    // Clears obstacles and stuck cutters of the last attempt. Counting down keeps the indexes
    // still to visit valid while children vanish, and they must go at once because new ones join
    // the same parent below.
    for (int i = ballT->childCount() - 1; i >= 0; --i) {
        Engine::SceneObject* child = ballT->GetChild(i)->sceneObject();
        if (child->name() != "Ball") Engine::Object::DestroyImmediate(child);
    }
    // The cutters of an earlier attempt that were never thrown go too.
    Engine::Transform* content = m_CutterContent->sceneObject()->transform();
    for (int i = content->childCount() - 1; i >= 0; --i)
        Engine::Object::DestroyImmediate(content->GetChild(i)->sceneObject());
    // Each obstacle's sector must be wider than the 15 degrees kept free at its end: 23 obstacles
    // get about 15.65 each, while 24 would get exactly 15 and leave no room for chance.
    obstaclesNum = std::min(obstaclesNum, kMaxObstacles);
    if (Engine::Text* t = m_BallText.Get()) t->text(std::to_string(flyCutterNum));
    const int n = obstaclesNum;
    for (int i = 0; i < n; ++i) {
        const float sector = 360.0f / static_cast<float>(n);
        // One obstacle per sector, at least 15 degrees from the next. With n = 3 the ranges are 0
        // to 105, 120 to 225 and 240 to 345. With n = 0 the loop, and so the division, never runs.
        const float angle = Engine::EngineRandom::Range(sector * i, sector * (i + 1) - 15.0f);
        Engine::SceneObject* made = Engine::Object::Instantiate(prefab, ballT);
        made->SetActive(true);
        made->transform()->position(ballT->position());
        made->transform()->rotation(Engine::Quaternion::Euler(0, 0, angle));
        made->transform()->SetAsFirstSibling();
        if (auto* c = made->GetComponent<Cutter>()) c->Init(this, true);
    }
    for (int i = 0; i < flyCutterNum; ++i) {
        Engine::SceneObject* made = Engine::Object::Instantiate(prefab, content);
        made->SetActive(true);
        if (auto* rt = made->GetComponent<Engine::RectTransform>()) rt->anchoredPosition({0, kWaitingY});
        if (auto* c = made->GetComponent<Cutter>()) {
            c->Init(this, false);
            // Only objects with a Cutter are queued; the queue's size is the number of throws
            // left.
            m_Cutters.emplace_back(c);
        }
    }
}

namespace {

// A press whose front-most UI hit lies outside the game's own scene (the
// panel's top bar with its again and skip buttons) belongs to that UI.
bool PressedOutsideTheGame(const Engine::SceneObject* game) {
    Engine::UIEventSystem* events = Engine::UIEventSystem::current();
    if (events == nullptr || game == nullptr) return false;
    Engine::PointerEventData data;
    const Engine::Vector3 p = Engine::Input::mousePosition();
    data.position = {p.x, p.y};
    std::vector<Engine::RaycastResult> hits;
    events->RaycastAll(data, hits);
    // The first hit whose object still exists decides. A press that hits nothing counts as the
    // game's own and throws.
    for (const Engine::RaycastResult& hit : hits)
        if (const Engine::SceneObject* front = hit.sceneObject.Get()) return front->scene() != game->scene();
    return false;
}

} // namespace

void FlyCuttersMgr::Update() {
    if (!m_IsStarting || isPause) return;
    if (Engine::RectTransform* ball = m_Ball.Get()) {
        Engine::Transform* t = ball->sceneObject()->transform();
        // Scaled by frame time: an angularSpeed of 9 turns the ball by 90 per second at any frame
        // rate.
        t->Rotate(Engine::Vector3(0, 0, static_cast<float>(angularSpeed) * 10.0f * Engine::Time::deltaTime()));
    }
    if (!Engine::Input::GetMouseButtonDown(0) || m_Cutters.empty()) return;
    if (PressedOutsideTheGame(sceneObject())) return; // again, skip: no knife
    Cutter* next = m_Cutters.front().Get();
    // Taken out before the throw, so size() is what remains after this cutter: with 5 waiting, the
    // first throw passes 4.
    m_Cutters.erase(m_Cutters.begin());
    if (next != nullptr) next->Move(m_Ball.Get(), static_cast<int>(m_Cutters.size()), m_BallText.Get(), BallWinFx.Get());
}

void FlyCuttersMgr::Fail(Cutter* cutter) {
    SendButtons(false);
    Ostrel::Log::i("游戏失败");
    SmallGameWords::SayWhy(SmallGameWords::For("FlyCutters").lost);
    // Keeps further contacts of this cutter from calling Fail again, and makes flying() false so
    // that the loop below passes it over; it is destroyed once, after the loop.
    cutter->isTrigger = false;
    isPause = true;
    // Every cutter still in the air goes with it, so no win can follow.
    if (m_CutterContent.Get() != nullptr) {
        Engine::Transform* content = m_CutterContent->sceneObject()->transform();
        for (int i = 0; i < content->childCount(); ++i)
            if (auto* c = content->GetChild(i)->sceneObject()->GetComponent<Cutter>(); c != nullptr && c->flying()) {
                c->isTrigger = false;
                Engine::Object::Destroy(c->sceneObject());
            }
    }
    Engine::Object::Destroy(cutter->sceneObject());
    Engine::Tweens::Bind(Engine::TweenManager::Main().DelayedCall(
                             kRebuildSeconds,
                             [this] {
                                 isPause = false;
                                 // Init also removes the cutters that were still waiting; the
                                 // buttons return only once the new attempt stands.
                                 Init();
                                 SendButtons(true);
                             },
                             true),
                         this);
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::FlyCuttersMgr, Corbell::Game::SmallGameMgrBase)
ENGINE_REGISTER_FIELDS(Corbell::Game::FlyCuttersMgr)
ENGINE_REGISTER_COMPONENT(Corbell::Game::Cutter)
ENGINE_REGISTER_FIELDS(Corbell::Game::Cutter)
