#include "framework/services/remote/ConfigMgr.h"

#include <charconv>
#include <string>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/util/Helper.h"
#include "framework/tables/TDRemoteConfigTable.h"
#include "platform/prefs/Prefs.h"

namespace Ostrel {

namespace {

std::string TrimLower(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    std::string out(text.substr(first, last - first + 1));
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

} // namespace

void ConfigMgr::OnSingletonInit() {
    const std::string stored = Engine::Prefs::GetString(STARTTIMEKEY);
    if (!stored.empty()) {
        std::int64_t value = 0;
        const auto [end, ec] = std::from_chars(stored.data(), stored.data() + stored.size(), value);
        if (ec == std::errc() && end == stored.data() + stored.size()) {
            m_FirstOpenTimeTicks = value;
            return;
        }
        Log::w("ConfigMgr: unreadable first start time \"{0}\"; now is stored", stored);
    }
    m_FirstOpenTimeTicks = Helper::GetCurrentTimeSecond();
    Engine::Prefs::SetString(STARTTIMEKEY, std::to_string(m_FirstOpenTimeTicks));
}

bool ConfigMgr::isBigBoomOpen() const { return TrimLower(Engine::Prefs::GetString("AppsFlyerAttr")) == "non-organic"; }

bool ConfigMgr::GetBigBoomStateByTime(std::int64_t) const { return true; }

bool ConfigMgr::isAppOnline() const {
    auto row = TDRemoteConfigTable::GetData(APPSTATEKEY);
    if (!row) return true;
    return TrimLower(row->value()) == "online";
}

} // namespace Ostrel
