// A level and its interstitial cool-down, as a plain record.
#pragma once

#include <cstdint>

namespace Corbell::Game {

class IntervideoConfig {
public:
    IntervideoConfig(int32_t level, int32_t cd) : level(level), cd(cd) {}
    int32_t level;
    int32_t cd;
};

} // namespace Corbell::Game
