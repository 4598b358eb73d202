// The check every 2D physics setter makes: non-finite values are refused
// with an error naming what was set.
#pragma once

#include "platform/engine/LogSink.h"
#include "platform/engine/Math.h"

#include <cmath>
#include <string>

namespace Engine::detail {

inline bool Finite2D(float v, const char* owner, const char* what) {
    if (std::isfinite(v)) return true;
    LogSink::Error(std::string(owner) + ": " + what + " must be finite; refused");
    return false;
}

inline bool Finite2D(Vector2 v, const char* owner, const char* what) {
    return Finite2D(v.x, owner, what) && Finite2D(v.y, owner, what);
}

} // namespace Engine::detail
