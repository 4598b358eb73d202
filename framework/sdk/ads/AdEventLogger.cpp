/*
 * Sends the events that mark an ad interface as started and its ads as seen, and keeps a saved
 * count per interface. The constructor turns the ad kind into event names, and the log calls take
 * an empty name as the sign to skip that event. LogIPU also hands the interface name to
 * AdAnalysisMgr, whose record reads its count from the preferences once and writes it back after
 * each step.
 */
#include "framework/sdk/ads/AdEventLogger.h"

#include <fmt/format.h>

#include "framework/sdk/ads/AdAnalytics.h"
#include "framework/tables/AdsUnitConfig.h"
#include "platform/prefs/Prefs.h"

namespace Ostrel {

AdEventLogger::AdEventLogger(std::int32_t adType) : m_AdType(adType) {
    switch (adType) {
    case AdType::Interstitial:
        m_StateEventKey = "InterstitialState";
        m_IPUEventKey = "IPU_Interstitial";
        m_ImpressionKey = "Impression_Inter";
        break;
    case AdType::RewardedVideo:
        m_StateEventKey = "RewardVideoState";
        m_IPUEventKey = "IPU_RewardVideo";
        m_ImpressionKey = "Impression_Video";
        break;
    case AdType::MixView:
    case AdType::MixFullScreen:
        m_StateEventKey = "MixViewState";
        m_IPUEventKey = "IPU_MixView";
        m_ImpressionKey = "Impression_MixView";
        break;
    default: break;
    }
}

void AdEventLogger::LogIPUInit() {
    if (!isEnable || m_IPUEventKey.empty()) return;
    AdAnalytics::CustomEventDailySingle(m_IPUEventKey, "INIT", true);
}

void AdEventLogger::LogIPU(const TDAdConfig* config) {
    if (!isEnable) return;
    // A kind without event names (banner, splash) only counts.
    if (!m_IPUEventKey.empty()) AdAnalytics::CustomEventWithDate(m_IPUEventKey, "IPU", true);
    // The name is both the map key and the preference key, so adInterface has to be set before the
    // first count.
    AdAnalysisMgr::S().RecordAdReward(adInterface);
    if (config && !m_ImpressionKey.empty()) AdAnalytics::CustomEventWithAppsflyer(m_ImpressionKey, config->adPlatform());
}

AdAnalysisMgr::AdRecord::AdRecord(std::string key) : m_Key(std::move(key)) { m_RewardCount = Engine::Prefs::GetInt(m_Key, 0); }

void AdAnalysisMgr::AdRecord::AddRewardCount() {
    ++m_RewardCount;
    Engine::Prefs::SetInt(m_Key, m_RewardCount);
    // Tested after the increment: with the key "Main", going from 9 to 10 sends "Main-10".
    if (m_RewardCount % 10 == 0) AdAnalytics::CustomEvent("RewardCount", fmt::format("{}-{}", m_Key, m_RewardCount));
}

void AdAnalysisMgr::RecordAdReward(const std::string& adInterface) {
    auto& record = m_RecordMap[adInterface];
    // operator[] leaves a null pointer for a new name, so the saved count is read only on first
    // use.
    if (!record) record = std::make_unique<AdRecord>(adInterface);
    record->AddRewardCount();
}

const AdAnalysisMgr::AdRecord* AdAnalysisMgr::GetRecord(const std::string& adInterface) const {
    auto it = m_RecordMap.find(adInterface);
    return it == m_RecordMap.end() ? nullptr : it->second.get();
}

} // namespace Ostrel
