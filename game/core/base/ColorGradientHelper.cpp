/*
 * Finds the segment of the gradient that a position falls in and blends its two end colours, after
 * settling the empty, single-colour and out-of-range cases.
 */
#include "game/core/base/ColorGradientHelper.h"

#include <cmath>

namespace Corbell::Game {

Engine::Color ColorGradientHelper::CalcualteColor(std::span<const Engine::Color> colors, float precent) {
    if (colors.empty()) return Engine::Color::white();
    const int n = static_cast<int>(colors.size()) - 1;
    if (precent >= 1.0f || n == 0) return colors.back();
    // NaN fails both comparisons, so it needs its own test; converting it to int below would be
    // undefined.
    if (precent <= 0.0f || std::isnan(precent)) return colors.front();
    const float s = 1.0f / static_cast<float>(n);
    // With three colours n is 2 and s is 0.5; precent 0.75 gives i = 1 and t = 0.5, halfway
    // between the second and third colours.
    const int i = static_cast<int>(precent / s);
    // Rounding in the division can give i = n for a value just under 1, and then i + 1 would run
    // past the end.
    if (i >= n) return colors.back();
    const float t = (precent - s * static_cast<float>(i)) / s;
    const Engine::Color& a = colors[static_cast<std::size_t>(i)];
    const Engine::Color& b = colors[static_cast<std::size_t>(i + 1)];
    return {(1 - t) * a.r + t * b.r, (1 - t) * a.g + t * b.g, (1 - t) * a.b + t * b.b, (1 - t) * a.a + t * b.a};
}

} // namespace Corbell::Game
