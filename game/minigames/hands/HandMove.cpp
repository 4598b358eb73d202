/*
 * Drives a guide hand through timed passes along its path points. Start collects the points, reads
 * the preference key and either starts the routine or hides the hand. The routine has MoveToPos
 * build one tween sequence per pass and sleeps for the time that method adds up in
 * m_TotalMoveTime. Update and NextHandGuide are the two ways into Dismiss, and both rely on
 * IsRunning, so a hand that was hidden at start ignores them. Dismiss stores the 0 that keeps the
 * hand away next time; OnDestroy cleans up without storing it.
 */
#include "game/minigames/hands/HandMove.h"

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "game/core/base/EventID.h"
#include "platform/anim2d/SkeletonComponents.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Screen.h"

namespace Corbell::Game {

// ---- fields ----

HandMove::HandMove(const HandMove& other)
    : Engine::Component(other), m_GuideAnimatioName(other.m_GuideAnimatioName), movePos(other.movePos),
      m_HnadImg(other.m_HnadImg), m_HandMoveSpeed(other.m_HandMoveSpeed), GuideName(other.GuideName),
      isSmooth(other.isSmooth), isReClick(other.isReClick), isFlash(other.isFlash), nextHandMove(other.nextHandMove),
      isNextWithDone(other.isNextWithDone), isLine(other.isLine), m_HandSkeleton(other.m_HandSkeleton),
      m_LineRender(other.m_LineRender), m_HandImg(other.m_HandImg), m_HandImgs(other.m_HandImgs) {}

// The path list, the preference key and the timing values are not declared because Start and the
// passes rebuild them.
void HandMove::DeclareFields(Engine::FieldList<HandMove>& f) {
    f.Add("movePos", &HandMove::movePos)
        .Add("m_HnadImg", &HandMove::m_HnadImg)
        .Add("m_HandMoveSpeed", &HandMove::m_HandMoveSpeed)
        .Add("GuideName", &HandMove::GuideName)
        .Add("isSmooth", &HandMove::isSmooth)
        .Add("isReClick", &HandMove::isReClick)
        .Add("isFlash", &HandMove::isFlash)
        .Add("nextHandMove", &HandMove::nextHandMove)
        .Add("isNextWithDone", &HandMove::isNextWithDone)
        .Add("isLine", &HandMove::isLine)
        .Add("m_HandSkeleton", &HandMove::m_HandSkeleton)
        .Add("m_LineRender", &HandMove::m_LineRender)
        .Add("m_HandImg", &HandMove::m_HandImg)
        .Add("m_HandImgs", &HandMove::m_HandImgs);
}

// ---- start ----

void HandMove::SetSkeletonEnabled(bool on) {
    if (Engine::Component* s = m_HandSkeleton.Get()) s->enabled(on);
}

// The handle holds a plain component, so the cast picks out a Skeleton2D; another kind of
// component, or a skeleton without tracks yet, plays nothing.
void HandMove::PlayTap() {
    auto* skeleton = dynamic_cast<Engine::Skeleton2D*>(m_HandSkeleton.Get());
    if (skeleton != nullptr && skeleton->tracks() != nullptr) skeleton->tracks()->SetAnimation(0, kTapAnimation, false);
}

// Cuts the line back to two points: point 0 stays at the path's start and the last point is the
// moving end that Update keeps on the hand. Corners left by the previous pass disappear with the
// shorter count.
void HandMove::ResetLine() {
    Engine::PolylineRenderer* line = m_LineRender.Get();
    if (line == nullptr || m_HandMovePathList.empty() || !m_HandMovePathList.front()) return;
    line->pointCount(2);
    line->SetPoint(0, m_HandMovePathList.front()->transform()->position());
    line->SetPoint(1, transform()->position());
}

void HandMove::Start() {
    SetSkeletonEnabled(false);
    if (m_HnadImg == HnadImg::Wipe) {
        if (Engine::Image* img = m_HandImg.Get(); img != nullptr && !m_HandImgs.empty())
            img->sprite(m_HandImgs.front().Get());
    } else {
        SetSkeletonEnabled(true);
        if (Engine::Image* img = m_HandImg.Get()) img->sceneObject()->SetActive(false);
    }

    // The children serve only as position markers, so they are switched off once listed; their
    // transforms can still be read. The list must be filled before ResetLine and the placement
    // further down, which both use its first entry.
    m_HandMovePathList.clear();
    if (Engine::SceneObject* parent = movePos.Get()) {
        Engine::Transform* t = parent->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            Engine::SceneObject* point = t->GetChild(i)->sceneObject();
            m_HandMovePathList.emplace_back(point);
            point->SetActive(false);
        }
    }

    if (isLine) {
        // A renderer on the hand's own object takes the place of the one set in the scene; without
        // one the declared handle stays in use.
        if (auto* line = GetComponent<Engine::PolylineRenderer>()) {
            m_LineRender = line;
            line->enabled(true);
            ResetLine();
        }
    }

    m_GuideAnimatioName = kKeyPrefix + GuideName;
    if (!Engine::Prefs::HasKey(m_GuideAnimatioName)) Engine::Prefs::SetInt(m_GuideAnimatioName, 1);

    if (m_HandMovePathList.empty()) {
        // Without a point there is nothing to walk or to stand on.
        Ostrel::Log::w("HandMove: \"" + GuideName + "\" has no path points; the hand stays hidden");
        sceneObject()->SetActive(false);
    } else {
        transform()->position(m_HandMovePathList.front()->transform()->position());
        // Only a stored 0 hides the hand. A missing key was given 1 just above, and the default of
        // -1 would count as "show" too.
        if (Engine::Prefs::GetInt(m_GuideAnimatioName, -1) != 0)
            m_ShowHandMoveRoutine = StartRoutine(ShowHandMoveTutorial());
        else sceneObject()->SetActive(false);
    }

    // Registered even if the hand was just hidden; NextHandGuide then drops the event. m_Listening
    // prevents a second registration and tells OnDestroy whether there is one to remove.
    if (isNextWithDone && !m_Listening) {
        m_Listening = true;
        Ostrel::EventSystem::S().Register(EventID::NextHandGuide, Ostrel::OnEvent(this, &HandMove::NextHandGuide));
    }
}

// ---- the pass ----

Engine::Routine HandMove::ShowHandMoveTutorial() {
    while (true) {
        // MoveToPos adds segment times to this total, so each pass has to start from zero or the
        // waits would grow.
        m_TotalMoveTime = 0.0f;
        m_Pass = MoveToPos(m_HandMoveSpeed, m_HandMovePathList);
        // Comes after MoveToPos, which has already put the hand back on the first point; both ends
        // of the fresh line therefore start there.
        if (isLine) ResetLine();
        co_await Engine::WaitGameSeconds{m_TotalMoveTime + 1.0f};
    }
}

// An empty path or a lost first point gives back an empty sequence. Speed is a divisor in both
// modes and must not be zero, and the walking mode expects the caller to have cleared
// m_TotalMoveTime.
Engine::Sequence HandMove::MoveToPos(float speed, const std::vector<Engine::Handle<Engine::SceneObject>>& pos) {
    Engine::Sequence seq = Engine::TweenManager::Main().NewSequence();
    if (pos.empty() || !pos.front()) return seq;
    Engine::Transform* self = transform();
    if (isReClick) PlayTap();
    self->position(pos.front()->transform()->position());
    // The callbacks run later, when the hand may be gone, so they hold a handle they can test
    // instead of a bare pointer.
    Engine::Handle<HandMove> me(this);

    if (isFlash) {
        PlayTap();
        // With speed 2 and three points a step lasts 0.5 s: the jumps come at 0.5 s and 1.0 s and
        // the total ends at 1.5 s, so the last point also gets its full step before the pause.
        m_SingleMoveTime = 1.0f / speed;
        m_TotalMoveTime = m_SingleMoveTime;
        for (std::size_t i = 1; i < pos.size(); ++i) {
            Engine::Handle<Engine::SceneObject> target = pos[i];
            seq.InsertCallback(m_SingleMoveTime * static_cast<float>(i), [me, target] {
                if (!me || !target) return;
                me->transform()->position(target->transform()->position());
                me->PlayTap();
            });
            m_TotalMoveTime += m_SingleMoveTime;
        }
        return seq;
    }

    // Example: 6 world units on a 1920 x 1080 screen (sum 3000) at speed 0.01 take 6 / 3000 / 0.01
    // x 10 = 2 s.
    const float pixels = static_cast<float>(Engine::Screen::height() + Engine::Screen::width());
    for (std::size_t i = 1; i < pos.size(); ++i) {
        // One lost point drops both segments that touch it, and they add no time.
        if (!pos[i - 1] || !pos[i]) continue;
        const Engine::Vector3 from = pos[i - 1]->transform()->position();
        const Engine::Vector3 to = pos[i]->transform()->position();
        // World units over pixels, as the hand's pace was tuned.
        const float t = Engine::Vector3::Distance(from, to) / pixels / speed * 10.0f;
        m_SingleMoveTime = t;
        // Now equals the end time of this segment within the sequence, which is where the line
        // callback below is inserted.
        m_TotalMoveTime += t;
        seq.Append(
            Engine::Tweens::Move(self, to, t).SetEase(isSmooth ? Engine::Ease::InOutQuad : Engine::Ease::Linear));
        if (isLine) {
            // The corner is where the segment ends, wherever the hand is
            // in the frame the callback runs.
            seq.InsertCallback(m_TotalMoveTime, [me, to] {
                if (!me) return;
                if (Engine::PolylineRenderer* line = me->m_LineRender.Get()) {
                    // Pins the moving end to the corner, then adds a new moving end at the hand.
                    // After the first segment the line goes from two points to three: start,
                    // corner, hand.
                    line->SetPoint(line->pointCount() - 1, to);
                    line->pointCount(line->pointCount() + 1);
                    line->SetPoint(line->pointCount() - 1, me->transform()->position());
                }
            });
        }
    }
    return seq;
}

void HandMove::Update() {
    const bool pressed =
        Engine::Input::GetMouseButtonDown(0) ||
        (Engine::Input::touchCount() > 0 && Engine::Input::GetTouch(0).phase == Engine::TouchPhase::Began);
    // With isNextWithDone a press does nothing here and the hand waits for its event. Dismiss
    // deactivates the object, so the line is not touched afterwards.
    if (pressed && !isNextWithDone && IsRunning()) {
        Dismiss();
        return;
    }
    if (isLine) {
        if (Engine::PolylineRenderer* line = m_LineRender.Get(); line != nullptr && line->pointCount() > 0)
            line->SetPoint(line->pointCount() - 1, transform()->position());
    }
}

// ---- dismissal ----

void HandMove::NextHandGuide(int /*key*/, const Ostrel::Args& param) {
    if (!IsRunning() || param.empty()) return;
    // The pointer form of any_cast matches the exact type and gives null otherwise, so a name sent
    // as std::string and one sent as a C string each need their own try.
    const auto* name = std::any_cast<std::string>(&param[0]);
    const char* const* cname = std::any_cast<const char*>(&param[0]);
    if ((name != nullptr && *name == GuideName) || (cname != nullptr && *cname != nullptr && GuideName == *cname))
        Dismiss();
}

// Stops the routine before killing the pass so that no new pass can begin. Clearing the handle
// makes IsRunning false, which keeps a later press or event from dismissing twice.
void HandMove::Dismiss() {
    StopRoutine(m_ShowHandMoveRoutine);
    m_ShowHandMoveRoutine = {};
    m_Pass.Kill();
    Engine::Prefs::SetInt(m_GuideAnimatioName, 0);
    sceneObject()->SetActive(false);
    if (Engine::SceneObject* next = nextHandMove.Get()) {
        Engine::Transform* t = next->transform();
        t->localScale({0, 0, 0});
        // Only the parent is activated, so the next hand's own active flag still decides whether
        // it appears. It waits 0.5 s at scale 0 and reaches full size 1 s after the dismissal.
        if (Engine::Transform* parent = t->parent()) parent->sceneObject()->SetActive(true);
        Engine::TweenManager::Main().NewSequence().AppendInterval(0.5f).Append(
            Engine::Tweens::Scale(t, 1.0f, 0.5f).SetEase(Engine::Ease::OutBack));
    }
}

// Leaves the preference alone: a scene closed before the step was done shows the hand again on the
// next visit.
void HandMove::OnDestroy() {
    if (IsRunning()) StopRoutine(m_ShowHandMoveRoutine);
    m_Pass.Kill();
    if (m_Listening) {
        m_Listening = false;
        Ostrel::EventSystem::S().UnRegister(EventID::NextHandGuide, Ostrel::OnEvent(this, &HandMove::NextHandGuide));
    }
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::HandMove, Engine::Component)
ENGINE_REGISTER_FIELDS(Corbell::Game::HandMove)
