// Tween shortcuts for engine transforms: move, scale, rotate, punch, shake.
//
// Each shortcut tweens one transform through a handle: the tween's target is
// the transform (Tweens::Kill(transform) stops them all) and it is linked to
// the transform's life, so a tween whose object was destroyed is killed
// silently before it writes again. All run on the given manager (by default
// the process's one, which the frame loop updates; see TweenFrameHook.h).
#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"

namespace Engine {

enum class Axis : int { X = 0, Y = 1, Z = 2 };

// How a rotation to Euler angles travels.
enum class RotateMode : int {
    Fast = 0,          // each axis the shortest way (never more than 180 degrees)
    FastBeyond360 = 1, // straight from the current angles to the given ones
};

namespace Tweens {

    // The target key of an engine object's tweens (a transform, a component).
    inline TweenTarget TargetOf(const Object* o) { return o; }
    // Makes `owner` the tween's target and ties the tween to its life (for
    // value tweens of a component's own fields). Answers the tween.
    Tween Bind(Tween tween, const Object* owner);
    // Kills every tween whose target is `owner` (completing first when asked).
    int Kill(const Object* owner, bool complete = false, TweenManager& m = TweenManager::Main());

    // Moves: local, world, and one axis of either.
    Tween LocalMove(Transform* t, Vector3 end, float duration, bool snapping = false,
                           TweenManager& m = TweenManager::Main());
    Tween Move(Transform* t, Vector3 end, float duration, bool snapping = false,
                      TweenManager& m = TweenManager::Main());
    Tween LocalMoveAxis(Transform* t, Axis axis, float end, float duration, bool snapping = false,
                               TweenManager& m = TweenManager::Main());
    Tween MoveAxis(Transform* t, Axis axis, float end, float duration, bool snapping = false,
                          TweenManager& m = TweenManager::Main());

    // Local scale: uniform, vector, one axis.
    Tween Scale(Transform* t, float end, float duration, TweenManager& m = TweenManager::Main());
    Tween Scale(Transform* t, Vector3 end, float duration, TweenManager& m = TweenManager::Main());
    Tween ScaleAxis(Transform* t, Axis axis, float end, float duration,
                           TweenManager& m = TweenManager::Main());
    // Pops in: from `fromScale` of its size up to its full size, overshooting
    // a little on the way (a card, a badge or a star that appears).
    Tween PopIn(Transform* t, float fromScale, float duration, TweenManager& m = TweenManager::Main());

    // Rotation to Euler angles (degrees), local or world.
    Tween LocalRotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast,
                             TweenManager& m = TweenManager::Main());
    Tween Rotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast,
                        TweenManager& m = TweenManager::Main());
    // Turns by `byEuler` degrees from the current local angles; 360 is a full turn.
    Tween LocalRotateBy(Transform* t, Vector3 byEuler, float duration, TweenManager& m = TweenManager::Main());

    // Punches and shakes of the local position, local scale and local angles.
    Tween PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f, bool snapping = false, TweenManager& m = TweenManager::Main());
    Tween PunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f,
                            TweenManager& m = TweenManager::Main());
    Tween PunchRotation(Transform* t, Vector3 punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f, TweenManager& m = TweenManager::Main());
    Tween ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                               float randomness = 90.0f, bool snapping = false, bool fadeOut = true,
                               TweenManager& m = TweenManager::Main());
    // A single strength shakes x and y (a flat shake, z stays).
    inline Tween ShakePosition(Transform* t, float duration, float strength, int vibrato = 10,
                               float randomness = 90.0f, bool snapping = false, bool fadeOut = true,
                               TweenManager& m = TweenManager::Main()) {
        return ShakePosition(t, duration, Vector3{strength, strength, 0.0f}, vibrato, randomness, snapping, fadeOut, m);
    }
    Tween ShakeScale(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                            float randomness = 90.0f, bool fadeOut = true, TweenManager& m = TweenManager::Main());
    Tween ShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                               float randomness = 90.0f, bool fadeOut = true, TweenManager& m = TweenManager::Main());

    // The end angles a Fast rotation takes from `start`: each axis moved by
    // at most 180 degrees (so 270 -> 0 goes on to 360).
    Vector3 ShortestEuler(Vector3 start, Vector3 end);

} // namespace Tweens

} // namespace Engine
