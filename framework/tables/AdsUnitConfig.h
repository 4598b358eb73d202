// The ad layer's ad kinds and its ad-unit settings record.
#pragma once

#include <cstdint>
#include <string>

namespace Ostrel {

// Ad kinds: the values of the "AdType" column of "ad_config" (8 is unused).
class AdType {
public:
    static constexpr std::int32_t Banner = 0;
    static constexpr std::int32_t Interstitial = 1;
    static constexpr std::int32_t RewardedVideo = 2;
    static constexpr std::int32_t NativeAD = 3;
    static constexpr std::int32_t SplashAD = 4;
    static constexpr std::int32_t MixView = 5;
    static constexpr std::int32_t MixFullScreen = 6;
    static constexpr std::int32_t MixViewLazy = 7;
    static constexpr std::int32_t AppWall = 9;
};

// One ad unit as a plain record (TDAdConfigTable::RefreshDataList builds rows from these).
struct AdsUnitConfig {
    std::string Id;
    std::int32_t AdType = 0;
    std::string AdInterface;
    std::string AdPlatform;
    std::int32_t Ecpm = 0;
    std::string UnitIDAndroid;
    std::string UnitIDIos;
};

} // namespace Ostrel
