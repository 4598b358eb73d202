// Update orders of actor components: the actor updates higher orders first.
#pragma once

namespace Ostrel {

struct ComOrderDefine {
    static constexpr int FIRST = 0;
    static constexpr int DEFAULT = 100;
    static constexpr int LAST = 9999;
};

} // namespace Ostrel
