// A position shake that always ends where the object rests: a shake asked
// for while an earlier one still runs starts again from the rest place, not
// from wherever the earlier one had moved the object to.
//
//   RestShake m_Shake;                                  // one per shaken object
//   m_Shake.Start(t, 0.3f, 20.0f, 50, 10.0f);           // a tween of its own
//   sequence.Append(m_Shake.Start(t, ...));             // or inside a sequence
//
// Inside a sequence the owner kills the sequence first; Settle before that
// puts the object back at rest.
#pragma once

#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"

namespace Engine {
class Transform;
}

namespace Corbell::Game {

class RestShake {
public:
    // Puts `t` back at its rest place when a shake of it is still running.
    void Settle(Engine::Transform* t);
    // A flat shake of `t` in local position about its rest place.
    Engine::Tween Start(Engine::Transform* t, float duration, float strength, int vibrato, float randomness);

private:
    Engine::Tween m_Running;
    Engine::Vector3 m_Rest{};
};

} // namespace Corbell::Game
