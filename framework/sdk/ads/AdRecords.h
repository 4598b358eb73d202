// Shared vocabulary of the ad layer: handler load states, banner sizes and
// screen positions. The ad kinds (`AdType`) and the ad-unit record
// (`AdsUnitConfig`) live with the ad tables (framework/tables/AdsUnitConfig.h).
#pragma once

#include <cstdint>

#include "framework/tables/AdsUnitConfig.h"

namespace Ostrel {

// Load state of one ad unit.
enum class AdState : std::int32_t { NONE = 0, Loading = 1, Loaded = 2, Showing = 3, Failed = 4 };

// Banner size in dp.
class AdSize {
public:
    AdSize() = default;
    AdSize(int width, int height) : m_Width(width), m_Height(height) {}
    int width() const { return m_Width; }
    int height() const { return m_Height; }
    bool operator==(const AdSize&) const = default;

    static const AdSize Banner;
    static const AdSize MediumRectangle;
    static const AdSize IABBanner;
    static const AdSize Leaderboard;
    static const AdSize WideSkyscraper;
    static const AdSize SmartBanner;

private:
    int m_Width = 0;
    int m_Height = 0;
};

inline const AdSize AdSize::Banner{320, 50};
inline const AdSize AdSize::MediumRectangle{300, 250};
inline const AdSize AdSize::IABBanner{468, 60};
inline const AdSize AdSize::Leaderboard{728, 90};
inline const AdSize AdSize::WideSkyscraper{120, 600};
inline const AdSize AdSize::SmartBanner{-1, -2};

// Screen position of an ad; CustomDefine takes the interface's custom grid.
enum class AdPosition : std::int32_t {
    Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6, CustomDefine = 100,
};

} // namespace Ostrel
