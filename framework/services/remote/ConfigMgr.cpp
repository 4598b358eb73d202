/*
 * Keeps the time of the installation's first start in the preferences and answers questions about
 * install and app state from the preferences and the remote table. The two stored texts are looked
 * up again on each question, so a changed value shows at the next call.
 */
#include "framework/services/remote/ConfigMgr.h"

#include <string>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/kit/CustomExtensions.h"
#include "framework/foundation/util/Helper.h"
#include "framework/foundation/util/TextCase.h"
#include "framework/tables/TDRemoteConfigTable.h"
#include "platform/prefs/Prefs.h"

namespace Ostrel {

namespace {

std::string TrimLower(std::string_view text) { return TextCase::ToLower(CustomExtensions::TrimBlanks(text)); }

} // namespace

void ConfigMgr::OnSingletonInit() {
    const std::string stored = Engine::Prefs::GetString(STARTTIMEKEY);
    // A readable value ends the method here and is never overwritten; an empty or unreadable one
    // falls through and is replaced by now.
    if (!stored.empty()) {
        if (const std::optional<long long> value = CustomExtensions::ParseDecimal(stored)) {
            m_FirstOpenTimeTicks = *value;
            return;
        }
        Log::w("ConfigMgr: unreadable first start time \"{0}\"; now is stored", stored);
    }
    // Despite the member's name the value is in seconds.
    m_FirstOpenTimeTicks = Helper::GetCurrentTimeSecond();
    Engine::Prefs::SetString(STARTTIMEKEY, std::to_string(m_FirstOpenTimeTicks));
}

bool ConfigMgr::isBigBoomOpen() const { return TrimLower(Engine::Prefs::GetString("AppsFlyerAttr")) == "non-organic"; }

bool ConfigMgr::GetBigBoomStateByTime(std::int64_t) const { return true; }

bool ConfigMgr::isAppOnline() const {
    auto row = TDRemoteConfigTable::GetData(APPSTATEKEY);
    if (!row) return true;
    // " Online " counts as online; any other text, an empty one included, does not.
    return TrimLower(row->value()) == "online";
}

} // namespace Ostrel
