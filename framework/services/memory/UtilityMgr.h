// Small device services: one vibration, and the value ratio of the device's
// system language (from the analytics catalogue's country-ratio groups: a
// language keeps the first ratio it is listed with; 0.1 for any other).
#pragma once

#include <map>
#include <string>

#include "framework/foundation/core/Singleton.h"

namespace Ostrel {

class UtilityMgr : public TSingleton<UtilityMgr> {
public:
    static constexpr long long kVibrateMilliseconds = 400;
    static constexpr float kUnknownRatio = 0.1f;

    std::map<std::string, float> ratioDic;

    void OnSingletonInit() override;
    void Vibrate();
    void InitCountryRatio();
    float getRatio();
};

} // namespace Ostrel
