/*
 * Builds ready-made tweens for texts, images, transforms and scroll views and hands them back to
 * the caller. The callbacks run long after the builder has returned, so they reach engine objects
 * through handles and plain values through shared pointers. DoScroll serves both scroll
 * directions, with a flag that picks the axis.
 */
#include "framework/ui/widgets/TweenHelper.h"

#include "platform/tween/TransformTweens.h"

namespace Ostrel {

using Engine::Tween;
using Engine::TweenManager;

Tween TweenHelper::DoText(Engine::Text* label, const std::string& context, float speed) {
    if (!label || context.empty()) return Tween();
    label->text("");
    Engine::Handle<Engine::Text> h(label);
    // `speed` is seconds per 16-bit unit, so a larger number types more slowly: 20 units at 0.05
    // take 1 s.
    float duration = static_cast<float>(Engine::Utf16Length(context)) * speed;
    Tween t = TweenManager::Main().ToText(
        [h](const std::string& s) {
            if (Engine::Text* l = h.Get()) l->text(s);
        },
        context, duration);
    return Engine::Tweens::Bind(t, label);
}

Tween TweenHelper::DoDelay(float duration) {
    // The getter and setter outlive this call and must see the same number, so it lives on the
    // heap and is shared by both.
    auto value = std::make_shared<int>(0);
    return TweenManager::Main().To<int>([value] { return *value; }, [value](const int& v) { *value = v; }, 1, duration);
}

Tween TweenHelper::DoSpriteScale(Engine::Image* img, std::function<void(bool)> callback, bool bWin) {
    if (!img) return Tween();
    Engine::Handle<Engine::Transform> t(img->transform());
    Tween first = Engine::Tweens::Scale(img->transform(), 1.0f, 0.8f);
    first.OnComplete([t, callback, bWin] {
        Engine::Transform* tr = t.Get();
        // If the image is gone by the end of the first scale, the chain stops here and the
        // callback is not called.
        if (!tr) return;
        // This sequence is made only when the first scale completes, so the tween the caller holds
        // does not control it. The callback comes 0.8 + 2 + 0.8 = 3.6 s after the start.
        Engine::Sequence s = TweenManager::Main().NewSequence();
        s.AppendInterval(2.0f).Append(Engine::Tweens::Scale(tr, 0.0f, 0.8f));
        s.AppendCallback([callback, bWin] {
            if (callback) callback(bWin);
        });
        Engine::Tweens::Bind(s, tr);
    });
    return first;
}

Engine::Sequence TweenHelper::DoScale(Engine::Transform* target, float dstValue, float duration, int loop) {
    Engine::Sequence s = TweenManager::Main().NewSequence();
    // A null target gets a sequence without steps, not an empty handle.
    if (!target) return s;
    // The scale to return to is read at the call, so call this while the target has its resting
    // scale. Called in the middle of another pulse, it would take that passing size as the
    // original.
    Engine::Vector3 original = target->localScale();
    s.Append(Engine::Tweens::Scale(target, dstValue, duration / 2).SetEase(Engine::Ease::InSine));
    s.Append(Engine::Tweens::Scale(target, original, duration / 2).SetEase(Engine::Ease::OutSine));
    // `duration` covers one trip out and back: 1 s with 3 loops runs for 3 s in all.
    s.SetLoops(loop);
    Engine::Tweens::Bind(s, target);
    return s;
}

namespace {

Tween DoScroll(Engine::ScrollRect* scroll, float endValue, float duration, bool vertical) {
    if (!scroll) return Tween();
    Engine::Handle<Engine::ScrollRect> h(scroll);
    Tween t = TweenManager::Main().To<float>(
        [h, vertical] {
            Engine::ScrollRect* s = h.Get();
            // A scroll view that is gone reads as 0, and the setter below then writes nothing.
            return s ? (vertical ? s->verticalNormalizedPosition() : s->horizontalNormalizedPosition()) : 0.0f;
        },
        [h, vertical](const float& v) {
            if (Engine::ScrollRect* s = h.Get()) {
                if (vertical) s->verticalNormalizedPosition(v);
                else s->horizontalNormalizedPosition(v);
            }
        },
        endValue, duration);
    return Engine::Tweens::Bind(t, scroll);
}

} // namespace

Tween TweenExtend::DoScrollHorizontal(Engine::ScrollRect* scroll, float endValue, float duration) {
    return DoScroll(scroll, endValue, duration, false);
}

Tween TweenExtend::DoScrollVertical(Engine::ScrollRect* scroll, float endValue, float duration) {
    return DoScroll(scroll, endValue, duration, true);
}

Tween TweenExtend::DoCustomRotate(std::shared_ptr<TransformHandler> target, float endValue, float duration) {
    if (!target) return Tween();
    // Both lambdas hold the shared pointer, so the handler stays alive as long as they do.
    Tween t = TweenManager::Main().To<float>([target] { return target->degreeValue(); },
                                             [target](const float& v) { target->degreeValue(v); }, endValue,
                                             duration);
    // A handler without a transform still gets its tween, only unbound.
    if (Engine::Transform* tr = target->target()) Engine::Tweens::Bind(t, tr);
    return t;
}

} // namespace Ostrel
