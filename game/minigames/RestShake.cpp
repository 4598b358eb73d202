/*
 * Remembers the rest position across overlapping shakes, so repeated starts do not add up to a
 * drift.
 */
#include "game/minigames/RestShake.h"

#include "platform/engine/Transform.h"
#include "platform/tween/TransformTweens.h"

namespace Corbell::Game {

void RestShake::Settle(Engine::Transform* t) {
    if (t != nullptr && m_Running.IsActive()) t->localPosition(m_Rest);
}

Engine::Tween RestShake::Start(Engine::Transform* t, float duration, float strength, int vibrato, float randomness) {
    if (t == nullptr) return Engine::Tween();
    if (m_Running.IsActive()) {
        // A nested shake is left to the sequence that owns it.
        if (!m_Running.IsNested()) m_Running.Kill();
        t->localPosition(m_Rest);
    } else {
        // Start reads this only between shakes; a reading taken mid-shake would store a displaced
        // position.
        m_Rest = t->localPosition(); // not shaking: where it is now is where it rests
    }
    m_Running = Engine::Tweens::ShakePosition(t, duration, strength, vibrato, randomness, false);
    return m_Running;
}

} // namespace Corbell::Game
