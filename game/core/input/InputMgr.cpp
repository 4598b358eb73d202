/*
 * Passes each touch gesture to a list of observers it does not own. Init subscribes to touch start
 * alone; the other gesture methods do their work when called directly. All of them go through
 * ForEachObserver, which isolates observers from each other's exceptions and from changes to the
 * list.
 */
#include "game/core/input/InputMgr.h"

#include <algorithm>
#include <exception>
#include <string>

#include "framework/foundation/core/Log.h"

namespace Corbell::Game {

InputMgr::~InputMgr() {
    // The subscribed callback captures this object, so it must be removed before the object dies.
    // An id of 0 means Init never subscribed.
    if (m_TouchStartId != 0) Engine::Gestures::Unsubscribe(m_TouchStartId);
}

void InputMgr::Init() {
    // A second subscription would deliver each touch start twice and lose the first id.
    if (m_TouchStartId != 0) return;
    m_TouchStartId = Engine::Gestures::Subscribe(Engine::Gesture::Kind::TouchStart,
                                                 [this](const Engine::Gesture& g) { On_TouchStart(g); });
}

void InputMgr::AddTouchObserver(IInputObserver* ob) {
    if (ob == nullptr) return;
    if (std::find(m_TouchObservers.begin(), m_TouchObservers.end(), ob) == m_TouchObservers.end())
        m_TouchObservers.push_back(ob);
}

void InputMgr::RemoveTouchObserver(IInputObserver* ob) {
    auto it = std::find(m_TouchObservers.begin(), m_TouchObservers.end(), ob);
    if (it != m_TouchObservers.end()) m_TouchObservers.erase(it);
}

// Because the pass runs over a copy, an observer removed during it still receives the current
// gesture, and one added during it first hears the next gesture.
template <class Call>
void InputMgr::ForEachObserver(const char* what, Call call) {
    // A copy: an observer may add or remove observers while it is called.
    const std::vector<IInputObserver*> observers = m_TouchObservers;
    for (IInputObserver* ob : observers) {
        try {
            call(ob);
        } catch (const std::exception& e) {
            Ostrel::Log::e(std::string("InputMgr ") + what + " observer failed: " + e.what());
        } catch (...) {
            Ostrel::Log::e(std::string("InputMgr ") + what + " observer failed");
        }
    }
}

void InputMgr::On_TouchStart(const Engine::Gesture& g) {
    ForEachObserver("On_TouchStart", [&](IInputObserver* ob) { ob->On_TouchStart(g); });
}

void InputMgr::On_TouchDown(const Engine::Gesture& g) {
    // The time is stored before the observers run, so lastTouchDown() already gives this touch
    // when they read it.
    m_Time = Engine::WallClock::Now();
    ForEachObserver("On_TouchDown", [&](IInputObserver* ob) { ob->On_TouchDown(g); });
}

void InputMgr::On_TouchUp(const Engine::Gesture& g) {
    ForEachObserver("On_TouchUp", [&](IInputObserver* ob) { ob->On_TouchUp(g); });
}

void InputMgr::On_Drag(const Engine::Gesture& g) {
    // The switch stops drags only; touches, swipes and long taps still go out.
    if (!m_IsDragEnabled) return;
    ForEachObserver("On_Drag", [&](IInputObserver* ob) { ob->On_Drag(g, m_IsTouchStartFromUI); });
}

void InputMgr::On_Swipe(const Engine::Gesture& g) {
    ForEachObserver("On_Swipe", [&](IInputObserver* ob) { ob->On_Swipe(g); });
}

void InputMgr::On_LongTap(const Engine::Gesture& g) {
    ForEachObserver("On_LongTap", [&](IInputObserver* ob) { ob->On_LongTap(g); });
}

void InputMgr::CheckLongTimeNoTouch(int /*tick*/) {
    Ostrel::Log::i("show hand click tip");
    // The flag stays set until a caller clears it through LongTimeNoTouch(false).
    m_LongTimeNoTouch = true;
}

} // namespace Corbell::Game
