// The SDK layer's panel ids; they share one integer space with the
// framework's EngineUI (from 100000) and the game's UIID (from 0).
#pragma once

#include "framework/foundation/core/EnumName.h"

namespace Ostrel {

enum class SDKUI : int {
    SDK = 200000,
    AdTestPanel = 200001,
    FBTestPanel = 200002,
    NativeAdPanel = 200003,
    AdDisplayer = 200004,
    NativeBannerTestPanel = 200005,
    FBLoginPanel = 200006,
    FBLogoutPanel = 200007,
    FBPlayerInfoPanel = 200008,
    FBRankPanel = 200009,
    CrossExtensionPanel = 200010,
};

OSTREL_ENUM_NAMES(SDKUI, SDK, AdTestPanel, FBTestPanel, NativeAdPanel, AdDisplayer, NativeBannerTestPanel,
                  FBLoginPanel, FBLogoutPanel, FBPlayerInfoPanel, FBRankPanel, CrossExtensionPanel)

} // namespace Ostrel
