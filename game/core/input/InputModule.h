// The root actor's input module: after every frame it runs the keyboard
// monitor and the back-key tracker.
//
// An unhandled back key (no open panel took it) shows the float message
// "Press Again to Quit" on the first, third, fifth... such press, when the
// preference int "channel_exit_key" is 1; the module quits nothing itself.
// Outside Release mode the developer keys act on release: F1 takes 50,500
// from the stored counter of MeasureUnitHelper and logs the total, F2 sends
// EventID::OnShowPopAdUI, F3 and F4 do nothing.
#pragma once

#include <memory>
#include <string>

#include "framework/foundation/runtime/AbstractModule.h"
#include "framework/foundation/runtime/KeyCodeTracker.h"
#include "framework/foundation/runtime/KeyboardInputter.h"

namespace Corbell::Game {

class InputModule : public Ostrel::AbstractModule {
public:
    static constexpr const char* kExitKey = "channel_exit_key";
    static constexpr const char* kPressAgainKey = "Press Again to Quit";

    void OnComLateUpdate(float dt) override;

    void ShowBackKeydownTips();
    void OnClickF1();
    void OnClickF2();
    void OnClickF3() {}
    void OnClickF4() {}
    void OnSceneLoadResult(const std::string& sceneName, bool result);

    Ostrel::KeyCodeTracker* keyCodeTracker() const { return m_KeyCodeTracker.get(); }
    Ostrel::IInputter* keyboardInputter() const { return m_KeyboardInputter.get(); }

protected:
    void OnComAwake() override;

private:
    std::unique_ptr<Ostrel::IInputter> m_KeyboardInputter;
    std::unique_ptr<Ostrel::KeyCodeTracker> m_KeyCodeTracker;
};

} // namespace Corbell::Game
