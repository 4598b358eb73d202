// Static tween shortcuts of the UI: type-writer text, pure delays, a win or
// loss sprite pop, breathing scale, scroll-view scrolls and angle turns.
// Each answers the tween it built (an empty handle when it built none).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/foundation/kit/TransformHandler.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"

namespace Ostrel {

class TweenHelper {
public:
    // Clears the label, then shows growing prefixes of `context` (16-bit
    // units) over length x speed seconds. Null label or empty text: no tween.
    static Engine::Tween DoText(Engine::Text* label, const std::string& context, float speed);
    // A whole number tweened 0 -> 1 that changes nothing: a delay to chain on.
    static Engine::Tween DoDelay(float duration);
    // Scale to 1 over 0.8 s; then 2 s later to 0 over 0.8 s and callback(bWin).
    // Answers the first scale tween, whose OnComplete runs the rest (setting
    // another OnComplete on it cuts the chain); none without an image.
    static Engine::Tween DoSpriteScale(Engine::Image* img, std::function<void(bool)> callback, bool bWin);
    // To dstValue over duration / 2 (sine in), back over duration / 2 (sine
    // out), `loop` times (-1 forever).
    static Engine::Sequence DoScale(Engine::Transform* target, float dstValue, float duration, int loop);
};

class TweenExtend {
public:
    static Engine::Tween DoScrollHorizontal(Engine::ScrollRect* scroll, float endValue, float duration);
    static Engine::Tween DoScrollVertical(Engine::ScrollRect* scroll, float endValue, float duration);
    // Tweens the handler's angle from its current degreeValue.
    static Engine::Tween DoCustomRotate(std::shared_ptr<TransformHandler> target, float endValue, float duration);
};

} // namespace Ostrel
