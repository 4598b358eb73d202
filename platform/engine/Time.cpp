// Time: the frame clocks as components read them (delta, game, unscaled
// and real time, the time scale, the frame count and target rate).
#include "platform/engine/Time.h"

#include "platform/engine/detail/WorldState.h"

#include <fmt/format.h>

#include <cmath>

namespace Engine {

using I = World::Internal;

float Time::deltaTime() { return W().deltaTime; }
float Time::unscaledDeltaTime() { return W().unscaledDeltaTime; }
double Time::time() { return W().gameTime; }
double Time::unscaledTime() { return W().unscaledTime; }
double Time::realtimeSinceStartup() { return I::RealNow(); }
float Time::timeScale() { return W().timeScale; }
void Time::timeScale(float value) {
    if (!(value >= 0) || !std::isfinite(value)) {
        LogSink::Write(LogKind::Error, fmt::format("Time.timeScale: {} refused (must be zero or more)", value));
        return;
    }
    W().timeScale = value;
}
int64_t Time::frameCount() { return W().frameCount; }
int Time::targetFrameRate() { return W().targetFrameRate; }
void Time::targetFrameRate(int fps) { W().targetFrameRate = fps <= 0 ? -1 : fps; }

} // namespace Engine
