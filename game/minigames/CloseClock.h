// Close the clock: each tap on the alarm clock counts and makes it jump to a
// random place between the two corner markers; after NeedClickCount taps
// (drawn from 4 to 6) the game is won. There is no loss and taps count before
// the start gate opens.
//
// The clock object is named "Clock" for scripts.
#pragma once

#include "framework/foundation/core/Args.h"
#include "game/minigames/SmallGameMgrBase.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/EventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

class CloseClockManager : public SmallGameMgrBase {
public:
    static constexpr int kMinClicks = 4;
    static constexpr int kMaxClicks = 6;

    CloseClockManager() = default;
    CloseClockManager(const CloseClockManager& other)
        : SmallGameMgrBase(other), m_RemainCountText(other.m_RemainCountText) {}
    static void DeclareFields(Engine::FieldList<CloseClockManager>& f);

    void OnClickClockMethod(int key, const Ostrel::Args& args);

    int NeedClickCount = 10;
    int currentClickCount = 0;
    Engine::Handle<Engine::Text> m_RemainCountText;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ShowRemain();
    bool m_Listening = false;
    bool m_Won = false;
};

class Clock : public Engine::Component, public Engine::IPointerClickHandler {
public:
    static constexpr const char* kClickKey = "m_IsClickClock";

    Clock() = default;
    Clock(const Clock& other) = default;
    static void DeclareFields(Engine::FieldList<Clock>& f);

    void OnPointerClick(Engine::PointerEventData& e) override;
    void RandomPos();

    Engine::Handle<Engine::RectTransform> leftBottomImg;
    Engine::Handle<Engine::RectTransform> rightTopImg;
    Engine::Handle<Engine::SceneObject> hand;
    Engine::Handle<Engine::RectTransform> selfRT;
    Engine::Handle<Engine::SceneObject> ClockFX;
    Engine::Handle<Engine::RectTransform> ClockFXParent;
};

} // namespace Corbell::Game
