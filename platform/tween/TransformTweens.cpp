/*
 * Builds tweens that move, turn, scale, punch or shake a transform. A factory first turns away a
 * null transform with a warning and an empty Tween, then picks the getter and setter pair for one
 * property and passes it on, mostly through a shared helper, to the given TweenManager. The pair
 * reaches the transform through a handle, so a tween may outlive what it drives. Before it is
 * returned, each tween is bound to its transform, and Kill looks tweens up by that same target.
 */
#include "platform/tween/TransformTweens.h"

#include "platform/engine/Handle.h"

#include <cmath>

namespace Engine {
namespace {

using Getter = std::function<Vector3()>;
using Setter = std::function<void(const Vector3&)>;

// Getter and setter of one Vector3 property of a transform, through a handle
// so that nothing is touched once the transform is gone.
template <class Read, class Write>
std::pair<Getter, Setter> Access(Transform* t, Read read, Write write) {
    // Both closures hold their own copy of the handle and look the transform up at each call. Once
    // it is gone, reads give a zero vector and writes do nothing, so a raw pointer must not be
    // captured here instead.
    Handle<Transform> h(t);
    Getter get = [h, read] {
        Transform* p = h.Get();
        return p ? read(*p) : Vector3{};
    };
    Setter set = [h, write](const Vector3& v) {
        if (Transform* p = h.Get()) {
            write(*p, v);
        }
    };
    return {std::move(get), std::move(set)};
}

std::pair<Getter, Setter> LocalPosition(Transform* t) {
    return Access(t, [](Transform& p) { return p.localPosition(); }, [](Transform& p, Vector3 v) { p.localPosition(v); });
}
std::pair<Getter, Setter> WorldPosition(Transform* t) {
    return Access(t, [](Transform& p) { return p.position(); }, [](Transform& p, Vector3 v) { p.position(v); });
}
std::pair<Getter, Setter> LocalScale(Transform* t) {
    return Access(t, [](Transform& p) { return p.localScale(); }, [](Transform& p, Vector3 v) { p.localScale(v); });
}
std::pair<Getter, Setter> LocalEuler(Transform* t) {
    return Access(t, [](Transform& p) { return p.localEulerAngles(); },
                  [](Transform& p, Vector3 v) { p.localEulerAngles(v); });
}
std::pair<Getter, Setter> WorldEuler(Transform* t) {
    return Access(t, [](Transform& p) { return p.eulerAngles(); }, [](Transform& p, Vector3 v) { p.eulerAngles(v); });
}

// Returns a reference into the caller's vector, so it serves for reading and for assigning one
// component; `v` has to outlive the result. Whatever is neither X nor Y selects z.
float& AxisRef(Vector3& v, Axis axis) {
    return axis == Axis::X ? v.x : axis == Axis::Y ? v.y : v.z;
}

Tween Bind(Tween tween, Transform* t) {
    return Tweens::Bind(tween, t);
}

// True means the caller must stop and return an empty Tween. `what` is the public method's name
// and ends up in the warning, for example "Tween: LocalMove without a transform".
bool Refuse(const Transform* t, TweenManager& m, const char* what) {
    if (t) {
        return false;
    }
    m.Warn(std::string("Tween: ") + what + " without a transform");
    return true;
}

// Takes over the access pair and animates all three components together; `t` itself is needed only
// for the binding. Callers that tween scale or rotation pass false for `snapping`.
Tween VectorTween(Transform* t, std::pair<Getter, Setter> access, Vector3 end, float duration, bool snapping,
                  TweenManager& m) {
    Tween tween = m.To<Vector3>(std::move(access.first), std::move(access.second), end, duration);
    tween.SetSnapping(snapping);
    return Bind(tween, t);
}

// One axis: the other components are read fresh at every write, so a tween
// of x and another of y on the same transform do not fight.
Tween AxisTween(Transform* t, std::pair<Getter, Setter> access, Axis axis, float end, float duration, bool snapping,
                TweenManager& m) {
    // Copied rather than moved, because the getter is used twice: to read the tweened component
    // and, inside the setter, to fetch the whole vector before one component is replaced.
    Getter get = access.first;
    Setter set = access.second;
    Tween tween = m.To<float>(
        [get, axis] {
            Vector3 v = get();
            return AxisRef(v, axis);
        },
        [get, set, axis](const float& value) {
            Vector3 v = get();
            AxisRef(v, axis) = value;
            set(v);
        },
        end, duration);
    tween.SetSnapping(snapping);
    return Bind(tween, t);
}

// FastBeyond360 tweens to the raw angles, so 0 to 720 makes two full turns. Any other mode works
// out its end from the start value handed to the callback, taking the short way on each axis;
// there 0 to 720 does not move at all.
Tween Rotation(Transform* t, std::pair<Getter, Setter> access, Vector3 endEuler, float duration, RotateMode mode,
               TweenManager& m) {
    if (mode == RotateMode::FastBeyond360) {
        return VectorTween(t, std::move(access), endEuler, duration, false, m);
    }
    Tween tween = m.ToComputed<Vector3>(std::move(access.first), std::move(access.second),
                                        [endEuler](const Vector3& start) { return Tweens::ShortestEuler(start, endEuler); },
                                        duration);
    return Bind(tween, t);
}

} // namespace

// Works on each axis separately and gives an end equivalent to `end` but at most half a turn from
// `start`. From 350 to 10 the difference is -340, which becomes 20, so the result is 370; from 10
// to 350 it is -10. Results may therefore lie outside 0 to 360, and wrapping them back would send
// the tween the long way round.
Vector3 Tweens::ShortestEuler(Vector3 start, Vector3 end) {
    auto axis = [](float s, float e) {
        // fmod keeps the sign of the difference and leaves it strictly between -360 and 360, so a
        // single correction by one turn is enough. Exactly 180 or -180 stays as it is and keeps
        // its direction.
        float d = std::fmod(e - s, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        if (d < -180.0f) d += 360.0f;
        return s + d;
    };
    return {axis(start.x, end.x), axis(start.y, end.y), axis(start.z, end.z)};
}

// Sets the target that Kill searches for and a link that reports whether the owner still exists.
// With a null owner the tween comes back unchanged, with neither.
Tween Tweens::Bind(Tween tween, const Object* owner) {
    if (!owner) {
        return tween;
    }
    // The link captures a handle, not the pointer, so it can still be asked after the owner has
    // been destroyed.
    Handle<Object> h(owner);
    return tween.SetTarget(TargetOf(owner)).SetLink([h] { return h.IsValid(); });
}

// Reaches tweens by owner, whichever property they drive, so killing a move this way also takes a
// scale or shake bound to the same object. It must use the same TargetOf key as Bind.
int Tweens::Kill(const Object* owner, bool complete, TweenManager& m) {
    return m.KillAll(TargetOf(owner), complete);
}

Tween Tweens::LocalMove(Transform* t, Vector3 end, float duration, bool snapping, TweenManager& m) {
    if (Refuse(t, m, "LocalMove")) return Tween();
    return VectorTween(t, LocalPosition(t), end, duration, snapping, m);
}

Tween Tweens::Move(Transform* t, Vector3 end, float duration, bool snapping, TweenManager& m) {
    if (Refuse(t, m, "Move")) return Tween();
    return VectorTween(t, WorldPosition(t), end, duration, snapping, m);
}

Tween Tweens::LocalMoveAxis(Transform* t, Axis axis, float end, float duration, bool snapping, TweenManager& m) {
    if (Refuse(t, m, "LocalMoveAxis")) return Tween();
    return AxisTween(t, LocalPosition(t), axis, end, duration, snapping, m);
}

Tween Tweens::MoveAxis(Transform* t, Axis axis, float end, float duration, bool snapping, TweenManager& m) {
    if (Refuse(t, m, "MoveAxis")) return Tween();
    return AxisTween(t, WorldPosition(t), axis, end, duration, snapping, m);
}

Tween Tweens::Scale(Transform* t, float end, float duration, TweenManager& m) {
    // The null check is left to the vector overload, which keeps it to one warning.
    return Scale(t, Vector3{end, end, end}, duration, m);
}

Tween Tweens::Scale(Transform* t, Vector3 end, float duration, TweenManager& m) {
    if (Refuse(t, m, "Scale")) return Tween();
    return VectorTween(t, LocalScale(t), end, duration, false, m);
}

Tween Tweens::PopIn(Transform* t, float fromScale, float duration, TweenManager& m) {
    if (Refuse(t, m, "PopIn")) return Tween();
    // Written immediately and before the tween is made, so the start value is already in place
    // when the tween reads it. With z at 1 and the end at 1, only x and y change. Any earlier
    // scale is lost: the transform always ends at 1. OutBack swings about 10% of the change past
    // the end, so from 0 it peaks near 1.1.
    t->localScale({fromScale, fromScale, 1});
    return Scale(t, 1.0f, duration, m).SetEase(Ease::OutBack);
}

Tween Tweens::ScaleAxis(Transform* t, Axis axis, float end, float duration, TweenManager& m) {
    if (Refuse(t, m, "ScaleAxis")) return Tween();
    return AxisTween(t, LocalScale(t), axis, end, duration, false, m);
}

Tween Tweens::LocalRotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode, TweenManager& m) {
    if (Refuse(t, m, "LocalRotate")) return Tween();
    return Rotation(t, LocalEuler(t), endEuler, duration, mode, m);
}

Tween Tweens::Rotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode, TweenManager& m) {
    if (Refuse(t, m, "Rotate")) return Tween();
    return Rotation(t, WorldEuler(t), endEuler, duration, mode, m);
}

Tween Tweens::LocalRotateBy(Transform* t, Vector3 byEuler, float duration, TweenManager& m) {
    if (Refuse(t, m, "LocalRotateBy")) return Tween();
    // `byEuler` goes in as the end value and SetRelative turns it into an offset from the start.
    // It avoids the short-way path, which would fold an offset such as 270 into -90.
    return VectorTween(t, LocalEuler(t), byEuler, duration, false, m).SetRelative(true);
}

Tween Tweens::PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity, bool snapping,
                            TweenManager& m) {
    if (Refuse(t, m, "PunchPosition")) return Tween();
    auto access = LocalPosition(t);
    // Snapping is set on the finished tween here, while Shake takes it as an argument.
    return Bind(m.Punch<Vector3>(access.first, access.second, punch, duration, vibrato, elasticity).SetSnapping(snapping), t);
}

Tween Tweens::PunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity, TweenManager& m) {
    if (Refuse(t, m, "PunchScale")) return Tween();
    auto access = LocalScale(t);
    return Bind(m.Punch<Vector3>(access.first, access.second, punch, duration, vibrato, elasticity), t);
}

Tween Tweens::PunchRotation(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity,
                            TweenManager& m) {
    if (Refuse(t, m, "PunchRotation")) return Tween();
    auto access = LocalEuler(t);
    return Bind(m.Punch<Vector3>(access.first, access.second, punch, duration, vibrato, elasticity), t);
}

Tween Tweens::ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut, TweenManager& m) {
    if (Refuse(t, m, "ShakePosition")) return Tween();
    auto access = LocalPosition(t);
    return Bind(m.Shake<Vector3>(access.first, access.second, duration, strength, vibrato, randomness, snapping, fadeOut),
                t);
}

Tween Tweens::ShakeScale(Transform* t, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut,
                         TweenManager& m) {
    if (Refuse(t, m, "ShakeScale")) return Tween();
    auto access = LocalScale(t);
    return Bind(m.Shake<Vector3>(access.first, access.second, duration, strength, vibrato, randomness, false, fadeOut), t);
}

Tween Tweens::ShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                            bool fadeOut, TweenManager& m) {
    if (Refuse(t, m, "ShakeRotation")) return Tween();
    auto access = LocalEuler(t);
    return Bind(m.Shake<Vector3>(access.first, access.second, duration, strength, vibrato, randomness, false, fadeOut),
                t);
}

} // namespace Engine
