// Samples a gradient through evenly spaced colours.
#pragma once

#include "platform/engine/Math.h"

#include <span>

namespace Corbell::Game {

class ColorGradientHelper {
public:
    // The colour at `precent` (0..1) along the colours: a linear blend of the
    // two neighbours, the last colour from 1 upwards, the first below 0, the
    // one colour of a single-colour list, white for an empty list.
    static Engine::Color CalcualteColor(std::span<const Engine::Color> colors, float precent);
};

} // namespace Corbell::Game
