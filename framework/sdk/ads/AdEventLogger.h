// Impression logging of the ad interfaces: each interface owns one
// AdEventLogger, which sends a daily "INIT" mark when the interface starts
// and an IPU and an impression event each time one of its ads counts as
// seen. Each such count also reaches AdAnalysisMgr, which keeps a running
// count per interface in the preference store (key: the interface name) and
// reports every tenth as "RewardCount".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "framework/foundation/core/Singleton.h"
#include "framework/tables/TDAdConfigTable.h"

namespace Ostrel {

// Label words of the ad-event vocabulary (nothing sends them).
struct ADLabelDefine {
    static constexpr const char* CLKICK = "click";
    static constexpr const char* REWARD = "reward";
    static constexpr const char* ABANDON = "abandon";
    static constexpr const char* SHOW = "show";
    static constexpr const char* IMPRESSION = "impression";
    static constexpr const char* LOADED_SUCCESS = "load_success";
    static constexpr const char* LOADED_FAILED = "load_failed";
    static constexpr const char* LOADED_REQUEST = "load_request";
    static constexpr const char* INIT = "init";
};

class AdEventLogger {
public:
    explicit AdEventLogger(std::int32_t adType);

    bool isEnable = true;
    std::string adPlacement; // placement of the interface's current listener ("" when none)
    std::string adTag;       // tag of the request that last showed an ad
    std::string adInterface; // the interface's name

    // Daily "INIT" mark of the IPU event.
    void LogIPUInit();
    // IPU event, the interface's count and, with a row, the impression event
    // labelled with the row's platform.
    void LogIPU(const TDAdConfig* config);
    void Log(const std::string&) {}
    void LogFill(const TDAdConfig*) {}
    void LogRequest(const TDAdConfig*) {}

    std::int32_t adType() const { return m_AdType; }
    const std::string& stateEventKey() const { return m_StateEventKey; }
    const std::string& ipuEventKey() const { return m_IPUEventKey; }
    const std::string& impressionKey() const { return m_ImpressionKey; }

private:
    std::int32_t m_AdType = 0;
    std::string m_StateEventKey;
    std::string m_IPUEventKey;
    std::string m_ImpressionKey;
};

class AdAnalysisMgr : public TSingleton<AdAnalysisMgr> {
public:
    class AdRecord {
    public:
        explicit AdRecord(std::string key);
        // Count + 1, saved; every tenth sends "RewardCount" "{name}-{count}".
        void AddRewardCount();
        const std::string& key() const { return m_Key; }
        int rewardCount() const { return m_RewardCount; }

    private:
        std::string m_Key;
        int m_RewardCount = 0;
    };

    void RecordAdReward(const std::string& adInterface);
    const AdRecord* GetRecord(const std::string& adInterface) const;

private:
    std::map<std::string, std::unique_ptr<AdRecord>> m_RecordMap;
};

} // namespace Ostrel
