/*
 * Connects keyboard input to the game. On waking, the module creates a key tracker and a keyboard
 * inputter, both of which call back into its methods, and late update then drives them each time
 * it runs. The function keys are hooked up only when developer keys are on; the back-key tip is
 * available regardless.
 */
#include "game/core/input/InputModule.h"

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/tables/TDLanguageTable.h"
#include "framework/ui/FloatMessage.h"
#include "game/core/base/DeveloperKeys.h"
#include "game/core/base/EventID.h"
#include "game/core/input/MeasureUnitHelper.h"
#include "platform/prefs/Prefs.h"

namespace Corbell::Game {

void InputModule::OnComAwake() {
    m_KeyCodeTracker = std::make_unique<Ostrel::KeyCodeTracker>();
    // The listeners hold a plain pointer to this module. That fits the ownership here, since the
    // module owns both helpers through unique pointers.
    m_KeyCodeTracker->SetDefaultProcessListener(Ostrel::Run<>(this, &InputModule::ShowBackKeydownTips));
    m_KeyboardInputter = std::make_unique<Ostrel::KeyboardInputter>();
    // The check is made once on waking, so switching developer keys on later registers nothing.
    if (DeveloperKeys::On()) {
        m_KeyboardInputter->RegisterKeyCodeMonitor(Engine::KeyCode::F1, nullptr,
                                                   Ostrel::Run<>(this, &InputModule::OnClickF1), nullptr);
        m_KeyboardInputter->RegisterKeyCodeMonitor(Engine::KeyCode::F2, nullptr,
                                                   Ostrel::Run<>(this, &InputModule::OnClickF2), nullptr);
        m_KeyboardInputter->RegisterKeyCodeMonitor(Engine::KeyCode::F3, nullptr,
                                                   Ostrel::Run<>(this, &InputModule::OnClickF3), nullptr);
        m_KeyboardInputter->RegisterKeyCodeMonitor(Engine::KeyCode::F4, nullptr,
                                                   Ostrel::Run<>(this, &InputModule::OnClickF4), nullptr);
    }
}

void InputModule::OnComLateUpdate(float /*dt*/) {
    // Both helpers are null until OnComAwake has run, hence the checks.
    if (m_KeyboardInputter) m_KeyboardInputter->LateUpdate();
    if (m_KeyCodeTracker) m_KeyCodeTracker->LateUpdate();
}

void InputModule::ShowBackKeydownTips() {
    // The tip appears only when the stored value is exactly 1; a missing entry reads as 0 and
    // shows nothing.
    if (Engine::Prefs::GetInt(kExitKey, 0) != 1) return;
    Ostrel::FloatMessage::S().ShowMsg(Ostrel::TDLanguageTable::Get(kPressAgainKey));
}

void InputModule::OnClickF1() {
    MeasureUnitHelper::AddCount(0, 0, -50, -500);
    // Logged after the change, so the line shows the total with the negative amounts already
    // applied.
    Ostrel::Log::i(MeasureUnitHelper::GetTotalCount());
}

void InputModule::OnClickF2() {
    // The ad-effect kind "summon reinforcements"; nothing listens to it yet.
    constexpr int kSummonReinforcements = 2;
    Ostrel::EventSystem::S().Send(EventID::OnShowPopAdUI, Ostrel::MakeArgs(kSummonReinforcements));
}

void InputModule::OnSceneLoadResult(const std::string& sceneName, bool result) {
    // For a scene named Battle that loaded, the log reads "SceneLoad:Battle True".
    Ostrel::Log::i("SceneLoad:" + sceneName + " " + (result ? "True" : "False"));
}

} // namespace Corbell::Game
