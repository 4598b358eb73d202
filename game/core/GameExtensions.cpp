#include "game/core/GameExtensions.h"

#include "framework/sdk/ads/AdInterface.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "platform/prefs/Prefs.h"

namespace Corbell::Game {

// The framework's check writes the key exactly when a new day begins (also
// for an empty or unreadable text), so a changed text means a new day.
bool GameExtensions::IsNewDayStored(const std::string& dayKey) {
    const std::string before = Engine::Prefs::GetString(dayKey, "");
    CustomExtensions::CheckIsNewDay(dayKey);
    return before.empty() || Engine::Prefs::GetString(dayKey, "") != before;
}

bool GameExtensions::IsRewardReady(const std::string& adInterface) {
    Ostrel::AdInterface* ad = Ostrel::AdsMgr::S().GetAdInterface(adInterface);
    return ad != nullptr && ad->isAdReady();
}

} // namespace Corbell::Game
