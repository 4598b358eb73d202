// Tween shortcuts for UI elements: fades (images, texts, raw images, canvas
// groups), colours, fill amounts, type-writer text, anchored moves and sizes,
// and punches and shakes of anchored positions.
//
// They work on any engine object with the usual property pairs, so they do
// not depend on the UI library's headers:
//   color() / color(Color)                 images, raw images, texts
//   alpha() / alpha(float)                 canvas groups (preferred for Fade when present)
//   fillAmount() / fillAmount(float)       filled images
//   text(std::string)                      text labels
//   anchoredPosition() / anchoredPosition(Vector2), sizeDelta() / sizeDelta(Vector2)
//                                          rect transforms
// Like the transform shortcuts, each tween reads and writes through a
// handle, has the element as its target and dies silently with it.
#pragma once

#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"

#include <concepts>
#include <string>
#include <type_traits>

namespace Engine {

namespace TweenUi {

template <class G> concept EngineObject = std::is_base_of_v<Object, G>;
template <class G> concept HasColor = EngineObject<G> && requires(G& g, Color c) {
    { g.color() } -> std::convertible_to<Color>;
    g.color(c);
};
template <class G> concept HasAlpha = EngineObject<G> && requires(G& g, float a) {
    { g.alpha() } -> std::convertible_to<float>;
    g.alpha(a);
};
template <class G> concept HasFillAmount = EngineObject<G> && requires(G& g, float f) {
    { g.fillAmount() } -> std::convertible_to<float>;
    g.fillAmount(f);
};
template <class G> concept HasText = EngineObject<G> && requires(G& g, const std::string& s) { g.text(s); };
template <class G> concept HasAnchoredPosition = EngineObject<G> && requires(G& g, Vector2 v) {
    { g.anchoredPosition() } -> std::convertible_to<Vector2>;
    g.anchoredPosition(v);
};
template <class G> concept HasSizeDelta = EngineObject<G> && requires(G& g, Vector2 v) {
    { g.sizeDelta() } -> std::convertible_to<Vector2>;
    g.sizeDelta(v);
};

// Getter and setter of one property through a handle: nothing is read or
// written once the element is gone.
template <class V, class G, class Read, class Write>
std::pair<std::function<V()>, std::function<void(const V&)>> Access(G* g, Read read, Write write) {
    Handle<G> h(g);
    return {[h, read]() -> V {
                G* p = h.Get();
                return p ? static_cast<V>(read(*p)) : V{};
            },
            [h, write](const V& v) {
                if (G* p = h.Get()) {
                    write(*p, v);
                }
            }};
}

inline bool Refuse(const void* element, TweenManager& m, const char* what) {
    if (element) {
        return false;
    }
    m.Warn(std::string("Tween: ") + what + " without an element");
    return true;
}

template <class G>
auto AnchoredPositionAccess(G* g) {
    return Access<Vector2>(g, [](G& p) { return p.anchoredPosition(); },
                           [](G& p, const Vector2& v) { p.anchoredPosition(v); });
}

} // namespace TweenUi

namespace Tweens {

// Alpha of a canvas group, or the alpha of an element's colour.
template <class G>
    requires TweenUi::HasAlpha<G> || TweenUi::HasColor<G>
Tween Fade(G* g, float endAlpha, float duration, TweenManager& m = TweenManager::Main()) {
    if (TweenUi::Refuse(g, m, "Fade")) return Tween();
    if constexpr (TweenUi::HasAlpha<G>) {
        auto a = TweenUi::Access<float>(g, [](G& p) { return p.alpha(); }, [](G& p, const float& v) { p.alpha(v); });
        return Bind(m.To<float>(std::move(a.first), std::move(a.second), endAlpha, duration), g);
    } else {
        auto c = TweenUi::Access<Color>(g, [](G& p) { return p.color(); }, [](G& p, const Color& v) { p.color(v); });
        return Bind(m.ToAlpha<Color>(std::move(c.first), std::move(c.second), endAlpha, duration), g);
    }
}

template <TweenUi::HasColor G>
Tween ColorTo(G* g, Color end, float duration, TweenManager& m = TweenManager::Main()) {
    if (TweenUi::Refuse(g, m, "ColorTo")) return Tween();
    auto c = TweenUi::Access<Color>(g, [](G& p) { return p.color(); }, [](G& p, const Color& v) { p.color(v); });
    return Bind(m.To<Color>(std::move(c.first), std::move(c.second), end, duration), g);
}

template <TweenUi::HasFillAmount G>
Tween FillAmount(G* g, float end, float duration, TweenManager& m = TweenManager::Main()) {
    if (TweenUi::Refuse(g, m, "FillAmount")) return Tween();
    auto f = TweenUi::Access<float>(g, [](G& p) { return p.fillAmount(); },
                                    [](G& p, const float& v) { p.fillAmount(v); });
    return Bind(m.To<float>(std::move(f.first), std::move(f.second), end, duration), g);
}

// Type-writer: the label is emptied at once, then shows the first characters
// of `text`, from none to all over the duration (counted in 16-bit units,
// whole characters only).
template <TweenUi::HasText G>
Tween TextReveal(G* g, std::string text, float duration, TweenManager& m = TweenManager::Main()) {
    if (TweenUi::Refuse(g, m, "TextReveal")) return Tween();
    g->text(std::string());
    Handle<G> h(g);
    return Bind(m.ToText(
                    [h](const std::string& shown) {
                        if (G* p = h.Get()) {
                            p->text(shown);
                        }
                    },
                    std::move(text), duration),
                g);
}

template <TweenUi::HasAnchoredPosition G>
Tween AnchorMove(G* g, Vector2 end, float duration, bool snapping = false, TweenManager& m = TweenManager::Main()) {
    if (TweenUi::Refuse(g, m, "AnchorMove")) return Tween();
    auto a = TweenUi::AnchoredPositionAccess(g);
    return Bind(m.To<Vector2>(std::move(a.first), std::move(a.second), end, duration).SetSnapping(snapping), g);
}

// One axis (X or Y) of the anchored position; the other is read fresh at
// each write.
template <TweenUi::HasAnchoredPosition G>
Tween AnchorMoveAxis(G* g, Axis axis, float end, float duration, bool snapping = false,
                     TweenManager& m = TweenManager::Main()) {
    if (TweenUi::Refuse(g, m, "AnchorMoveAxis")) return Tween();
    if (axis == Axis::Z) {
        m.Warn("Tween: AnchorMoveAxis has no z axis");
        return Tween();
    }
    auto a = TweenUi::AnchoredPositionAccess(g);
    return Bind(m.ToComponent<Vector2>(std::move(a.first), std::move(a.second), static_cast<int>(axis), end, duration)
                    .SetSnapping(snapping),
                g);
}

template <TweenUi::HasSizeDelta G>
Tween SizeDelta(G* g, Vector2 end, float duration, bool snapping = false, TweenManager& m = TweenManager::Main()) {
    if (TweenUi::Refuse(g, m, "SizeDelta")) return Tween();
    auto s = TweenUi::Access<Vector2>(g, [](G& p) { return p.sizeDelta(); },
                                      [](G& p, const Vector2& v) { p.sizeDelta(v); });
    return Bind(m.To<Vector2>(std::move(s.first), std::move(s.second), end, duration).SetSnapping(snapping), g);
}

template <TweenUi::HasAnchoredPosition G>
Tween PunchAnchor(G* g, Vector2 punch, float duration, int vibrato = 10, float elasticity = 1.0f,
                  bool snapping = false, TweenManager& m = TweenManager::Main()) {
    if (TweenUi::Refuse(g, m, "PunchAnchor")) return Tween();
    auto a = TweenUi::AnchoredPositionAccess(g);
    return Bind(m.Punch<Vector2>(std::move(a.first), std::move(a.second), punch, duration, vibrato, elasticity)
                    .SetSnapping(snapping),
                g);
}

template <TweenUi::HasAnchoredPosition G>
Tween ShakeAnchor(G* g, float duration, Vector2 strength, int vibrato = 10, float randomness = 90.0f,
                  bool snapping = false, bool fadeOut = true, TweenManager& m = TweenManager::Main()) {
    if (TweenUi::Refuse(g, m, "ShakeAnchor")) return Tween();
    auto a = TweenUi::AnchoredPositionAccess(g);
    return Bind(m.Shake<Vector2>(std::move(a.first), std::move(a.second), duration, strength, vibrato, randomness,
                                 snapping, fadeOut),
                g);
}

template <TweenUi::HasAnchoredPosition G>
Tween ShakeAnchor(G* g, float duration, float strength, int vibrato = 10, float randomness = 90.0f,
                  bool snapping = false, bool fadeOut = true, TweenManager& m = TweenManager::Main()) {
    return ShakeAnchor(g, duration, Vector2{strength, strength}, vibrato, randomness, snapping, fadeOut, m);
}

} // namespace Tweens
} // namespace Engine
