/*
 * Runs a tap-counting mini-game in two components that reach each other only through the event
 * system. A tap on the clock sends OnClickClock and then moves the clock; the manager hears the
 * event, lowers the number shown and sends OnPassSmallGame when the drawn target is reached. The
 * manager's Start has to run before taps can count, because it draws the target and registers the
 * listener that OnDestroy removes.
 */
#include "game/minigames/CloseClock.h"

#include <algorithm>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "game/core/base/EventID.h"
#include "game/minigames/SmallGameWords.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/prefs/Prefs.h"

namespace Corbell::Game {

namespace {
// Nothing reads this constant: its initialiser does the registering while the program's statics
// are set up. SmallGamePanel later looks the words up by scene name.
[[maybe_unused]] const bool kCloseClockWords = SmallGameWords::Register("CloseClock", "SmallGame_CloseClock_Won", "");
} // namespace

// ---- manager ----

void CloseClockManager::DeclareFields(Engine::FieldList<CloseClockManager>& f) {
    // Brings in the base's goList, Canvas and CanvasCamera, which would otherwise not be declared
    // for this class.
    f.Inherit<SmallGameMgrBase>();
    f.Add("m_RemainCountText", &CloseClockManager::m_RemainCountText);
}

void CloseClockManager::Start() {
    // The integer Range leaves out its upper bound, so the + 1 is what lets kMaxClicks be drawn:
    // Range(4, 7) gives 4, 5 or 6.
    NeedClickCount = Engine::EngineRandom::Range(kMinClicks, kMaxClicks + 1);
    currentClickCount = 0;
    Ostrel::Log::i("CloseClock: " + std::to_string(NeedClickCount) + " taps needed");
    ShowRemain();
    if (!m_Listening) {
        m_Listening = true;
        Ostrel::EventSystem::S().Register(EventID::OnClickClock,
                                          Ostrel::OnEvent(this, &CloseClockManager::OnClickClockMethod));
    }
}

void CloseClockManager::ShowRemain() {
    // Taps go on counting after the win, so the difference can go negative: with 5 needed, the
    // seventh tap gives max(0, -2) and shows 0.
    if (Engine::Text* t = m_RemainCountText.Get()) t->text(std::to_string(std::max(0, NeedClickCount - currentClickCount)));
}

void CloseClockManager::OnClickClockMethod(int /*key*/, const Ostrel::Args& /*args*/) {
    ++currentClickCount;
    ShowRemain();
    // The win is sent once; later taps only count.
    if (!m_Won && currentClickCount >= NeedClickCount) {
        // Set before the send, so a tap counted while the pass is being handled cannot send a
        // second one.
        m_Won = true;
        Ostrel::EventSystem::S().Send(EventID::OnPassSmallGame);
    }
}

void CloseClockManager::OnDestroy() {
    SmallGameMgrBase::OnDestroy();
    if (m_Listening) {
        m_Listening = false;
        Ostrel::EventSystem::S().UnRegister(EventID::OnClickClock,
                                            Ostrel::OnEvent(this, &CloseClockManager::OnClickClockMethod));
    }
}

// ---- the clock ----

void Clock::DeclareFields(Engine::FieldList<Clock>& f) {
    f.Add("leftBottomImg", &Clock::leftBottomImg)
        .Add("rightTopImg", &Clock::rightTopImg)
        .Add("hand", &Clock::hand)
        .Add("selfRT", &Clock::selfRT)
        .Add("ClockFX", &Clock::ClockFX)
        .Add("ClockFXParent", &Clock::ClockFXParent);
}

void Clock::OnPointerClick(Engine::PointerEventData& /*e*/) {
    if (Engine::SceneObject* h = hand.Get()) h->SetActive(false);
    Engine::Prefs::SetInt(kClickKey, 0);
    Ostrel::EventSystem::S().Send(EventID::OnClickClock);
    if (Engine::SceneObject* fx = ClockFX.Get()) {
        Engine::SceneObject* made = Engine::Object::Instantiate(
            fx, ClockFXParent.Get() != nullptr ? ClockFXParent->sceneObject()->transform() : nullptr);
        if (made != nullptr) {
            made->SetActive(true);
            // Has to happen before RandomPos below, so the effect plays where the clock was tapped
            // and not where it jumps to.
            made->transform()->position(sceneObject()->transform()->position());
            Engine::Object::Destroy(made, 0.6f);
        }
    }
    RandomPos();
}

// Draws x and y independently inside the rectangle spanned by the two markers. Anchored positions
// are compared directly, so the clock and both markers need the same parent and anchors for the
// area to match the screen. With any of the three handles unset the clock stays where it is.
void Clock::RandomPos() {
    Engine::RectTransform* self = selfRT.Get();
    const Engine::RectTransform* lb = leftBottomImg.Get();
    const Engine::RectTransform* rt = rightTopImg.Get();
    if (self == nullptr || lb == nullptr || rt == nullptr) return;
    const Engine::Vector2 a = lb->anchoredPosition();
    const Engine::Vector2 b = rt->anchoredPosition();
    // Markers placed the other way round still bound the area.
    const float x = Engine::EngineRandom::Range(std::min(a.x, b.x), std::max(a.x, b.x));
    const float y = Engine::EngineRandom::Range(std::min(a.y, b.y), std::max(a.y, b.y));
    self->anchoredPosition({x, y});
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::CloseClockManager, Corbell::Game::SmallGameMgrBase)
ENGINE_REGISTER_FIELDS(Corbell::Game::CloseClockManager)
ENGINE_REGISTER_CLASS(Corbell::Game::Clock, Engine::Component)
ENGINE_REGISTER_FIELDS(Corbell::Game::Clock)
