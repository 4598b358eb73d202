/*
 * Triggers a vibration of fixed length and looks up a ratio for the system language. The lookup
 * map is filled from the analytics catalogue when the singleton starts, and getRatio reads it.
 */
#include "framework/services/memory/UtilityMgr.h"

#include <fmt/format.h>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/kit/CustomExtensions.h"
#include "framework/sdk/analytics/DataAnalysisDefine.h"
#include "platform/engine/Application.h"

namespace Ostrel {

void UtilityMgr::OnSingletonInit() { InitCountryRatio(); }

void UtilityMgr::Vibrate() { CustomVibration::Vibrate(kVibrateMilliseconds); }

void UtilityMgr::InitCountryRatio() {
    // A repeated call changes no ratio already present; it can only add missing languages.
    for (const auto& [ratio, languages] : DataAnalysisDefine::countryRatioDic())
        for (const auto language : languages) ratioDic.emplace(std::string(language), ratio); // the first ratio stays
}

float UtilityMgr::getRatio() {
    // Refills a map that is empty or was cleared. The language must then match a key exactly,
    // letter case included.
    if (ratioDic.empty()) InitCountryRatio();
    const std::string language = Engine::Application::systemLanguage();
    if (const auto it = ratioDic.find(language); it != ratioDic.end()) {
        Log::i(fmt::format("lang ==>{}ratio ==>{}", language, it->second));
        return it->second;
    }
    Log::i(fmt::format("nodic lang ==>{}ratio ==>{}", language, kUnknownRatio));
    return kUnknownRatio;
}

} // namespace Ostrel
