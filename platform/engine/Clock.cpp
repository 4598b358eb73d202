// Clock: the frame clock's mode (simulated with a fixed step, or real),
// and how each frame advances the clocks.
#include "platform/engine/Time.h"

#include "platform/engine/detail/WorldState.h"

#include <chrono>

namespace Engine {

using I = World::Internal;

double I::RealNow() {
    WorldState& w = W();
    if (w.clockMode == ClockMode::Simulated) return w.realTime;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - w.realStart).count();
}

// With dt 0.02 and timeScale 0.5, deltaTime becomes 0.01 and gameTime grows by 0.01, while the
// unscaled pair moves by 0.02. realTime is stored only in simulated mode; in real mode RealNow
// works it out from realStart.
void I::AdvanceClocks(double dt) {
    WorldState& w = W();
    ++w.frameCount;
    w.unscaledDeltaTime = static_cast<float>(dt);
    w.deltaTime = static_cast<float>(dt * w.timeScale);
    w.unscaledTime += dt;
    w.gameTime += dt * w.timeScale;
    if (w.clockMode == ClockMode::Simulated) w.realTime += dt;
}

void Clock::UseSimulated(double stepSeconds) {
    WorldState& w = W();
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(stepSeconds > 0)) {
        LogSink::Write(LogKind::Error, "Clock::UseSimulated: the step must be positive");
        return;
    }
    // Must come before the mode changes: RealNow would then return the stored realTime, which real
    // mode does not advance.
    if (w.clockMode == ClockMode::Real) w.realTime = I::RealNow();
    w.clockMode = ClockMode::Simulated;
    w.step = stepSeconds;
}

void Clock::UseReal() {
    WorldState& w = W();
    if (w.clockMode == ClockMode::Real) return;
    // Continue real time from where the simulated clock stood.
    auto now = std::chrono::steady_clock::now();
    w.realStart = now - std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(w.realTime));
    // Otherwise the next Step would count the whole simulated stretch in its dt.
    w.lastFrame = now;
    w.clockMode = ClockMode::Real;
}

ClockMode Clock::mode() { return W().clockMode; }
double Clock::step() { return W().step; }

// Moves real time without running a frame, so frameCount and game time stay put.
void Clock::SkipRealTime(double seconds) {
    WorldState& w = W();
    if (w.clockMode == ClockMode::Simulated && seconds > 0) w.realTime += seconds;
}

} // namespace Engine
