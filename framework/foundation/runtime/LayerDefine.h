// Render layer numbers of the framework.
#pragma once

namespace Ostrel {

struct LayerDefine {
    static constexpr int LAYER_UI = 5;
    static constexpr int LAYER_FLOOR = 8;
    static constexpr int LAYER_AVATAR_SHOW = 9;
    static constexpr int LAYER_HIDE_UI = 10;
    static constexpr int LAYER_NPC = 11;
    static constexpr int LAYER_PLAYER = 12;
    static constexpr int LAYER_AR = 20;
};

} // namespace Ostrel
