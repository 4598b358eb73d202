/*
 * Lets the player draw strokes that turn into solid shapes, then releases the balls, and wins when
 * two of them touch. LineCreator makes a Line on a press, feeds it pointer positions while the
 * button is held and makes it solid on release; SceneGoMgr turns the balls dynamic on that same
 * release. Running out of ink or a ball falling too low sends RestartLoveBall with a reason text.
 * The strokes, the balls and the caption each answer that event in their own Restart, so a failed
 * try resets without reloading the scene.
 */
#include "game/minigames/loveball/LoveBall.h"

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/tables/TDLanguageTable.h"
#include "game/core/base/EventID.h"
#include "game/minigames/SmallGameWords.h"
#include "game/minigames/worldkit/WorldInput.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Object.h"
#include "platform/input/Input.h"
#include "platform/physics2d/Space2D.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

namespace {
// Registers the won and lost texts while globals are set up; SceneGoMgr later reads the lost one
// by the same game name.
[[maybe_unused]] const bool kLoveBallWords =
    SmallGameWords::Register("LoveBall", "SmallGame_LoveBall_Won", "SmallGame_LoveBall_Lost");
} // namespace

// ---- the parts that reset ----

void LoveBallResetPart::Start() {
    // Guards against registering twice. A subclass with a Start of its own has to call this one,
    // or its Restart is not reached by the event.
    if (m_Listening) return;
    m_Listening = true;
    Ostrel::EventSystem::S().Register(EventID::RestartLoveBall, Ostrel::OnEvent(this, &LoveBallResetPart::Restart));
}

void LoveBallResetPart::OnDestroy() {
    if (!m_Listening) return;
    m_Listening = false;
    Ostrel::EventSystem::S().UnRegister(EventID::RestartLoveBall, Ostrel::OnEvent(this, &LoveBallResetPart::Restart));
}

// ---- manager ----

void LoveBallMgr::DeclareFields(Engine::FieldList<LoveBallMgr>& f) {
    f.Inherit<SmallGameMgrBase>();
    f.Add("LineCreator", &LoveBallMgr::LineCreator);
}

// The maker is switched off only while the tip message is outstanding. Had it already arrived, the
// callback below would return early on a repeat and could not switch the maker on again.
void LoveBallMgr::Awake() {
    SmallGameMgrBase::Awake();
    if (LineCreator.Get() == nullptr)
        Ostrel::Log::e("LoveBallMgr: the scene has no stroke maker; nothing can be drawn");
    // Strokes can be drawn once the game has started.
    if (Engine::SceneObject* maker = LineCreator.Get(); maker != nullptr && !m_IsReceiveSmallGameTipMsg)
        maker->SetActive(false);
}

void LoveBallMgr::OnSmallGameTipsShowFinishedCallBack(int key, const Ostrel::Args& args) {
    // Tested before the message goes on to the base, so a repeated message has no effect.
    if (m_IsReceiveSmallGameTipMsg) return;
    SmallGameMgrBase::OnSmallGameTipsShowFinishedCallBack(key, args);
    if (Engine::SceneObject* maker = LineCreator.Get()) maker->SetActive(true);
}

// Touching balls can each report the same contact, and may touch again later; m_Won lets one event
// through.
void LoveBallMgr::ReportWin() {
    if (m_Won) return;
    m_Won = true;
    Ostrel::Log::i("success");
    Ostrel::EventSystem::S().Send(EventID::OnPassSmallGame);
}

// ---- one stroke ----

void Line::DeclareFields(Engine::FieldList<Line>& f) { f.Add("color", &Line::color).Add("width", &Line::width); }

// Uses the renderer and edge shape on the object if present and adds them if not, so the template
// may lack either. The edge starts disabled so that a stroke still being drawn pushes nothing;
// MakeSolid enables it.
void Line::Awake() {
    Engine::SceneObject* go = sceneObject();
    auto* renderer = go->GetComponent<Engine::PolylineRenderer>();
    if (renderer == nullptr) renderer = go->AddComponent<Engine::PolylineRenderer>();
    renderer->worldSpace(false); // the points move with the stroke
    renderer->startWidth(width);
    renderer->endWidth(width);
    renderer->startColor(color);
    renderer->endColor(color);
    renderer->pointCount(0);
    lineRenderer = Engine::Handle<Engine::PolylineRenderer>(renderer);
    auto* edge = go->GetComponent<Engine::EdgeShape2D>();
    if (edge == nullptr) edge = go->AddComponent<Engine::EdgeShape2D>();
    edge->enabled(false);
    edgeCollider = Engine::Handle<Engine::EdgeShape2D>(edge);
}

// The points are kept in world space as drawn, while the renderer and the edge want them relative
// to the stroke's object.
std::vector<Engine::Vector2> Line::LocalPoints() const {
    std::vector<Engine::Vector2> local;
    local.reserve(points.size());
    const Engine::Transform* t = sceneObject()->transform();
    for (const Engine::Vector2& p : points) {
        const Engine::Vector3 l = t->InverseTransformPoint({p.x, p.y, 0});
        local.emplace_back(l.x, l.y);
    }
    return local;
}

// The first point is taken as it comes; later ones must be more than kMinStep from the last, so a
// resting pointer adds no duplicates.
void Line::UpdateLine(float x, float y) {
    if (points.empty() || Engine::Vector2::Distance(points.back(), {x, y}) > kMinStep) SetPoint(x, y);
}

void Line::SetPoint(float x, float y) {
    points.emplace_back(x, y);
    const std::vector<Engine::Vector2> local = LocalPoints();
    if (Engine::PolylineRenderer* r = lineRenderer.Get()) {
        // The count grows by one and just the new last point is set, as the earlier ones are
        // already in the renderer. The edge below takes the whole list each time.
        r->pointCount(static_cast<int>(local.size()));
        r->SetPoint(r->pointCount() - 1, {local.back().x, local.back().y, 0});
    }
    // UpdateLine keeps the points apart, so two points make a valid edge.
    if (points.size() >= 2)
        if (Engine::EdgeShape2D* edge = edgeCollider.Get()) edge->points(local);
}

// The plain average of the points, not weighted by segment length: (0,0), (2,0) and (4,3) give
// (2,1). An empty stroke gives (0,0) and avoids the division by zero.
Engine::Vector2 Line::NewCenterOfMass() const {
    Engine::Vector2 sum{0, 0};
    for (const Engine::Vector2& p : points) sum = sum + p;
    return points.empty() ? sum : sum / static_cast<float>(points.size());
}

// Adds up the segments: (0,0), (3,4), (3,6) give 5 + 2 = 7. Fewer than two points give 0.
float Line::LineDistance() const {
    float d = 0;
    for (std::size_t i = 1; i < points.size(); ++i) d += Engine::Vector2::Distance(points[i - 1], points[i]);
    return d;
}

// Keeps the first count points in the list and the renderer. An edge needs two points, so for
// fewer its shape is left as it was.
void Line::Cut(std::size_t count) {
    points.resize(count);
    if (Engine::PolylineRenderer* r = lineRenderer.Get()) r->pointCount(static_cast<int>(count));
    if (Engine::EdgeShape2D* edge = edgeCollider.Get(); edge != nullptr && count >= 2) edge->points(LocalPoints());
}

bool Line::IsFinalLineHit(bool includeNewest) {
    // Also protects the unsigned subtraction below, which would wrap around for an empty list or a
    // single point.
    if (points.size() < 2) return false;
    const int mask = 1 << Engine::Layers::NameToLayer("Target");
    // Four points have three segments: two are tested while drawing, three when the newest is
    // included. The one left out is tested once another point follows it, or at the release.
    const std::size_t segments = points.size() - (includeNewest ? 1 : 2);
    for (std::size_t i = 0; i < segments; ++i) {
        if (Engine::Space2D::CastLine(points[i], points[i + 1], mask)) {
            // Keeps the points up to the start of the segment that hit: a hit between points 1 and
            // 2 leaves points 0 and 1.
            Cut(i + 1);
            return true;
        }
    }
    return false;
}

// A click without movement has a single point and stays without collision.
void Line::MakeSolid() {
    if (Engine::EdgeShape2D* edge = edgeCollider.Get(); edge != nullptr && points.size() >= 2) edge->enabled(true);
}

// ---- the stroke maker ----

void LineCreator::DeclareFields(Engine::FieldList<LineCreator>& f) {
    f.Add("linePrefab", &LineCreator::linePrefab)
        .Add("lineParent", &LineCreator::lineParent)
        .Add("lineLimit", &LineCreator::lineLimit);
}

// The pointer's position is added last, so a frame's checks see the stroke as the previous frame
// left it. The active stroke is looked up again after each check, because a check can end it.
void LineCreator::Update() {
    if (Engine::Input::GetMouseButtonDown(0)) {
        if (const Engine::SceneObject* prefab = linePrefab.Get()) {
            // Made as a child of the maker, which is how Restart finds it again. It is activated
            // explicitly in case the template is inactive.
            Engine::SceneObject* made = Engine::Object::Instantiate(prefab, sceneObject()->transform());
            made->SetActive(true);
            activeLine = Engine::Handle<Line>(made->GetComponent<Line>());
        }
    }
    if (Line* line = activeLine.Get()) {
        if (Engine::Input::GetMouseButton(0)) {
            // Length of the stroke in progress; CheckLineUsed adds it to the ink of the finished
            // strokes.
            lineDistance = line->LineDistance();
            CheckIsWallOrBall();
            if (activeLine.Get() != nullptr) CheckLineUsed();
        } else if (Engine::Input::GetMouseButtonUp(0)) {
            // The whole stroke, its newest segment too, before it turns solid.
            CheckIsWallOrBall(true);
            // A stroke that hit something has been removed by now and must not be turned solid or
            // charged.
            if (activeLine.Get() != nullptr) {
                lineDistance = line->LineDistance();
                InstantiateLine();
                lineBeenUsed += lineDistance;
            }
            // The finished stroke is now part of lineBeenUsed, so leaving its length here would
            // count it twice.
            lineDistance = 0;
        }
    }
    if (Line* line = activeLine.Get()) {
        const Engine::Vector2 p = WorldInput::PointerOnPlane();
        line->UpdateLine(p.x, p.y);
    }
}

void LineCreator::CheckIsWallOrBall(bool includeNewest) {
    Line* line = activeLine.Get();
    if (line == nullptr || !line->IsFinalLineHit(includeNewest)) return;
    // A stroke across a wall or a ball goes, and its ink is not charged.
    Engine::Object::Destroy(line->sceneObject());
    // Emptying the handle lets the rest of this frame's Update see that there is no stroke left.
    activeLine = {};
    lineDistance = 0;
}

void LineCreator::CheckLineUsed() {
    // With a limit of 10 and 7 used, a stroke of 3 still fits and one of 3.5 triggers the reset.
    // Nothing is cleared here; that is left to Restart.
    if (lineLimit < lineBeenUsed + lineDistance)
        Ostrel::EventSystem::S().Send(EventID::RestartLoveBall,
                                      Ostrel::MakeArgs(SmallGameWords::Text("SmallGame_LoveBall_OutOfInk")));
}

// Ends the active stroke: wraps it in a copy of lineParent, makes it solid and forgets it. Without
// a lineParent the stroke stays directly under the maker but still turns solid.
void LineCreator::InstantiateLine() {
    Line* line = activeLine.Get();
    if (line == nullptr) return;
    const Engine::Vector2 c = line->NewCenterOfMass();
    Engine::SceneObject* box = nullptr;
    if (const Engine::SceneObject* parent = lineParent.Get()) {
        box = Engine::Object::Instantiate(parent, sceneObject()->transform());
        // The holder goes to the stroke's average point before the stroke is attached, so its
        // origin lies at the middle of the drawing. SetParent then keeps the stroke's world
        // placement; otherwise it would jump by the holder's offset.
        box->transform()->position({c.x, c.y, 0});
        box->transform()->rotation(Engine::Quaternion::identity());
        box->SetActive(true);
        line->sceneObject()->transform()->SetParent(box->transform(), true);
    }
    line->MakeSolid();
    activeLine = {};
}

void LineCreator::Restart(int /*key*/, const Ostrel::Args& /*args*/) {
    // Lets go of a stroke still being drawn, so Update does not keep adding points to it. It is
    // destroyed with the others below, and drawing again takes a new press.
    InstantiateLine();
    Engine::Transform* self = sceneObject()->transform();
    // Runs backwards so the remaining indices stay valid if a destroyed child leaves the list at
    // once.
    for (int i = self->childCount() - 1; i >= 0; --i) Engine::Object::Destroy(self->GetChild(i)->sceneObject());
    lineBeenUsed = 0;
    lineDistance = 0;
}

// ---- the balls' keeper ----

void SceneGoMgr::DeclareFields(Engine::FieldList<SceneGoMgr>& f) { f.Add("rigList", &SceneGoMgr::rigList); }

// Null for an index out of range, an empty handle or an object without a body, so callers have one
// test to make.
Engine::Body2D* SceneGoMgr::Body(std::size_t i) const {
    const Engine::SceneObject* go = i < rigList.size() ? rigList[i].Get() : nullptr;
    return go != nullptr ? go->GetComponent<Engine::Body2D>() : nullptr;
}

void SceneGoMgr::Start() {
    // Kept index for index with rigList; an empty entry gets a zero position so the later ones do
    // not shift. Recorded before the base Start registers for resets, which need these positions.
    ballStartPos.clear();
    for (auto& ball : rigList)
        ballStartPos.push_back(ball.Get() != nullptr ? ball->transform()->position() : Engine::Vector3{});
    LoveBallResetPart::Start();
}

void SceneGoMgr::Update() {
    // The balls are released when a press that began in this round ends. If a reset comes in the
    // middle of a stroke, Restart clears the flag and letting go of that old press drops nothing.
    if (Engine::Input::GetMouseButtonDown(0)) isCanFall = true;
    if (Engine::Input::GetMouseButtonUp(0) && isCanFall)
        for (std::size_t i = 0; i < rigList.size(); ++i)
            if (Engine::Body2D* b = Body(i)) b->kind(Engine::BodyKind2D::Dynamic);
    if (m_IsGetResult) return;
    for (std::size_t i = 0; i < rigList.size(); ++i) {
        if (Engine::Body2D* b = Body(i); b != nullptr && b->sceneObject()->transform()->position().y < kFallOutY) {
            // Set before sending: if the listeners run inside Send, Restart clears the flag there,
            // and setting it afterwards would leave the new round unwatched. Until that reset,
            // further falls send nothing.
            m_IsGetResult = true;
            Ostrel::EventSystem::S().Send(EventID::RestartLoveBall,
                                          Ostrel::MakeArgs(SmallGameWords::For("LoveBall").lost));
            return;
        }
    }
}

void SceneGoMgr::Restart(int /*key*/, const Ostrel::Args& /*args*/) {
    m_IsGetResult = false;
    isCanFall = false;
    for (std::size_t i = 0; i < rigList.size(); ++i) {
        Engine::Body2D* b = Body(i);
        if (b == nullptr) continue;
        // A kinematic body still moves by its velocity, so both velocities are cleared or the ball
        // would drift away from its start.
        b->velocity({0, 0});
        b->angularVelocity(0);
        b->kind(Engine::BodyKind2D::Kinematic);
        const Engine::Vector3 at = i < ballStartPos.size() ? ballStartPos[i] : Engine::Vector3{};
        // The transform and the body are both set, so that neither puts the ball back where the
        // other had it.
        b->sceneObject()->transform()->position(at);
        b->position({at.x, at.y});
    }
}

// ---- the failure caption ----

void LoveBall_FailurText::DeclareFields(Engine::FieldList<LoveBall_FailurText>& f) {
    f.Add("group", &LoveBall_FailurText::group);
}

void LoveBall_FailurText::Start() {
    // Hidden through alpha, with the object left active, until the first reset shows it.
    if (Engine::CanvasGroup* g = group.Get()) g->alpha(0);
    LoveBallResetPart::Start();
}

void LoveBall_FailurText::Restart(int /*key*/, const Ostrel::Args& args) {
    // The caption says why: the text the reset came with.
    if (const std::string* why = Ostrel::ArgAs<std::string>(args, 0); why != nullptr && !why->empty())
        if (auto* label = sceneObject()->GetComponentInChildren<Engine::Text>(true))
            label->text(Ostrel::TDLanguageTable::GetFormat("SmallGame_LoveBall_TryAgain", Ostrel::MakeArgs(*why)));
    // A reset without a reason text still plays the animation, with the label's earlier wording.
    Engine::CanvasGroup* g = group.Get();
    Engine::Transform* t = sceneObject()->transform();
    if (g != nullptr) g->alpha(1);
    t->localScale({0, 0, 0});
    Engine::TweenManager& tweens = Engine::TweenManager::Main();
    // A second reset may come while the caption is still fading. The old sequence is bound to this
    // component and is removed here, or both would set scale and alpha at once.
    Engine::Tweens::Kill(t);
    Engine::Tweens::Kill(this);
    Engine::Sequence s = tweens.NewSequence();
    s.Append(Engine::Tweens::Scale(t, 1.0f, 0.5f).SetEase(Engine::Ease::OutBack));
    if (g != nullptr) {
        // The getter and setter run over later frames, so they go through a handle and do nothing
        // harmful once the group is gone. The fade follows the 0.5 s pop, so the caption is
        // invisible 2.5 s after the reset.
        Engine::Handle<Engine::CanvasGroup> held(g);
        s.Append(tweens
                     .To<float>([held] { return held.Get() != nullptr ? held->alpha() : 0.0f; },
                                [held](float a) {
                                    if (Engine::CanvasGroup* c = held.Get()) c->alpha(a);
                                },
                                0.0f, 2.0f)
                     .SetEase(Engine::Ease::InQuad));
    }
    Engine::Tweens::Bind(s, this);
}

// ---- a ball ----

void Ball::OnContactBegin2D(const Engine::Contact2D& c) {
    // Balls recognise each other by the object name "Ball", so renaming them in the scene would
    // stop the win from being reported. The cast gives null when the current manager is of another
    // kind, and the contact is then ignored.
    const Engine::SceneObject* other = c.otherObject.Get();
    if (other == nullptr || other->name() != "Ball") return;
    if (auto* mgr = dynamic_cast<LoveBallMgr*>(SmallGameMgrBase::S())) mgr->ReportWin();
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::LoveBallMgr, Corbell::Game::SmallGameMgrBase)
ENGINE_REGISTER_FIELDS(Corbell::Game::LoveBallMgr)
ENGINE_REGISTER_COMPONENT(Corbell::Game::Line)
ENGINE_REGISTER_FIELDS(Corbell::Game::Line)
ENGINE_REGISTER_COMPONENT(Corbell::Game::LineCreator)
ENGINE_REGISTER_FIELDS(Corbell::Game::LineCreator)
ENGINE_REGISTER_COMPONENT(Corbell::Game::SceneGoMgr)
ENGINE_REGISTER_FIELDS(Corbell::Game::SceneGoMgr)
ENGINE_REGISTER_COMPONENT(Corbell::Game::LoveBall_FailurText)
ENGINE_REGISTER_FIELDS(Corbell::Game::LoveBall_FailurText)
ENGINE_REGISTER_COMPONENT(Corbell::Game::Ball)
