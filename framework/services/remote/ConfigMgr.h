// The installation's first start time and two questions about the install
// and the app.
//
//   ConfigMgr::S().isAppOnline();   // the remote table's "key_app_state"
//
// At creation the first start's time (whole seconds, Helper's clock) is
// read from "key_firstopen_second", or taken now and stored there when the
// key is empty: once per installation. A stored text that is no number is
// logged and replaced by now. Main thread.
#pragma once

#include <cstdint>

#include "framework/foundation/core/Singleton.h"

namespace Ostrel {

class ConfigMgr : public TSingleton<ConfigMgr> {
public:
    static constexpr const char* STARTTIMEKEY = "key_firstopen_second";
    static constexpr const char* APPSTATEKEY = "key_app_state";

    void OnSingletonInit() override;

    // The attribution preference "AppsFlyerAttr", trimmed and lower-cased, is "non-organic".
    bool isBigBoomOpen() const;
    bool GetBigBoomStateByTime(std::int64_t ticks) const;
    // The remote table's "key_app_state", trimmed and lower-cased, is "online";
    // true when the table has no such row.
    bool isAppOnline() const;

    std::int64_t firstOpenTimeTicks() const { return m_FirstOpenTimeTicks; }

private:
    std::int64_t m_FirstOpenTimeTicks = 0;
};

} // namespace Ostrel
