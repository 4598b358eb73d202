// Touch gestures fanned out to observers:
//
//   InputMgr::S().Init();                    // hears the gesture source's touch start
//   InputMgr::S().AddTouchObserver(&board);  // each observer once, in order
//
// Each gesture goes to every observer in registration order; one that
// throws is logged and the rest still hear it. Drags reach nobody while
// drag is switched off. Main thread only.
#pragma once

#include <vector>

#include "framework/foundation/core/Singleton.h"
#include "platform/engine/Time.h"
#include "platform/input/Gestures.h"

namespace Corbell::Game {

class IInputObserver {
public:
    virtual ~IInputObserver() = default;
    virtual void On_TouchStart(const Engine::Gesture& gesture) = 0;
    virtual void On_TouchDown(const Engine::Gesture& gesture) = 0;
    virtual void On_TouchUp(const Engine::Gesture& gesture) = 0;
    virtual void On_Swipe(const Engine::Gesture& gesture) = 0;
    virtual void On_Drag(const Engine::Gesture& gesture, bool isTouchStartFromUI) = 0;
    virtual void On_LongTap(const Engine::Gesture& gesture) = 0;
};

class InputMgr : public Ostrel::TSingleton<InputMgr> {
public:
    InputMgr() = default;
    ~InputMgr() override;

    // Subscribes On_TouchStart to the gesture source (once).
    void Init();
    void AddTouchObserver(IInputObserver* ob);
    void RemoveTouchObserver(IInputObserver* ob);

    void On_TouchStart(const Engine::Gesture& gesture);
    void On_TouchDown(const Engine::Gesture& gesture);
    void On_TouchUp(const Engine::Gesture& gesture);
    void On_Drag(const Engine::Gesture& gesture);
    void On_Swipe(const Engine::Gesture& gesture);
    void On_LongTap(const Engine::Gesture& gesture);
    void CheckLongTimeNoTouch(int tick);

    bool IsDragEnabled() const { return m_IsDragEnabled; }
    void IsDragEnabled(bool value) { m_IsDragEnabled = value; }
    bool LongTimeNoTouch() const { return m_LongTimeNoTouch; }
    void LongTimeNoTouch(bool value) { m_LongTimeNoTouch = value; }
    // The local wall-clock moment of the last touch-down.
    const Engine::DateTime& lastTouchDown() const { return m_Time; }
    int observerCount() const { return static_cast<int>(m_TouchObservers.size()); }

private:
    template <class Call>
    void ForEachObserver(const char* what, Call call);

    std::vector<IInputObserver*> m_TouchObservers;
    bool m_IsTouchStartFromUI = false;
    bool m_IsDragEnabled = true;
    bool m_LongTimeNoTouch = false;
    Engine::DateTime m_Time;
    int m_TouchStartId = 0;
};

} // namespace Corbell::Game
