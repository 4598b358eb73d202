/*
 * Fades and scales UI elements in and out, and finds them by name for callers that hold no
 * pointer. Awake puts an element into a shared list, which the lookups at the end walk, and
 * OnDestroy takes it out. Show and Hide check the visible flag and hand over to Play, which sends
 * the started notice, then either jumps to the end state or runs a tween. Both paths write through
 * Apply and end in the same finishing step, which sends the finished notice.
 */
#include "platform/tween/UIAnimation.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/Transform.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <exception>

namespace Engine {
namespace {

// Elements in the order they woke; destroyed ones leave at OnDestroy.
std::vector<Handle<UIAnimElement>>& Registry() {
    // Never deleted, so the list still exists for elements destroyed during static destruction at
    // exit.
    static auto* elements = new std::vector<Handle<UIAnimElement>>();
    return *elements;
}

// A copy: listeners run by Show/Hide may wake or destroy elements. Each
// handle is read again right before use.
std::vector<Handle<UIAnimElement>> Snapshot() {
    return Registry();
}

} // namespace

// ---- UIAnimNotice -------------------------------------------------------------

int UIAnimNotice::AddListener(std::function<void()> listener) {
    // Ids count up from 1 and are not reused, so the 0 given for an empty function matches no
    // listener in RemoveListener.
    if (!listener) {
        return 0;
    }
    const int id = m_NextId++;
    m_Listeners.emplace_back(id, std::move(listener));
    return id;
}

void UIAnimNotice::RemoveListener(int id) {
    std::erase_if(m_Listeners, [id](const auto& l) { return l.first == id; });
}

void UIAnimNotice::Invoke() const {
    const auto listeners = m_Listeners; // listeners may change the list
    for (const auto& [id, fn] : listeners) {
        try {
            fn();
        } catch (const std::exception& e) {
            LogSink::Write(LogType::Exception, std::string("UI animation listener threw: ") + e.what());
        } catch (...) {
            LogSink::Write(LogType::Exception, "UI animation listener threw: unknown exception");
        }
    }
}

// ---- UIAnimElement ------------------------------------------------------------

void UIAnimElement::DeclareFields(FieldList<UIAnimElement>& f) {
    // Only settings are declared. The visible flag and the rest scale are run-time state that
    // Initialize sets.
    f.Add("elementName", &UIAnimElement::m_ElementName)
        .Add("elementCategory", &UIAnimElement::m_ElementCategory)
        .Add("startHidden", &UIAnimElement::m_StartHidden)
        .Add("animateAtStart", &UIAnimElement::m_AnimateAtStart)
        .Add("showDuration", &UIAnimElement::m_ShowDuration)
        .Add("hideDuration", &UIAnimElement::m_HideDuration)
        .Add("showEase", &UIAnimElement::m_ShowEase)
        .Add("hideEase", &UIAnimElement::m_HideEase)
        .Add("showScaleFrom", &UIAnimElement::m_ShowScaleFrom)
        .Add("hideScaleTo", &UIAnimElement::m_HideScaleTo);
}

void UIAnimElement::Awake() {
    Registry().emplace_back(this);
}

void UIAnimElement::Start() {
    // An earlier Show or Hide has already initialized the element; doing it again would throw away
    // the state they set.
    if (!m_Initialized) {
        Initialize();
    }
}

void UIAnimElement::OnDestroy() {
    m_Anim.Kill();
    const Handle<UIAnimElement> self(this);
    std::erase_if(Registry(), [&](const Handle<UIAnimElement>& h) { return h == self || !h.IsValid(); });
}

void UIAnimElement::Apply(float alpha, float scaleFactor, bool interactive) {
    GameObject* go = gameObject();
    CanvasGroup* group = go->GetComponent<CanvasGroup>();
    if (!group) {
        group = go->AddComponent<CanvasGroup>();
    }
    group->alpha(alpha);
    group->interactable(interactive);
    group->blocksRaycasts(interactive);
    // Kept so that a reversed animation can start from the current size. Scaling the rest scale,
    // not the current one, stops repeated calls from compounding: rest 2 at factor 0.8 gives 1.6
    // every time.
    m_ScaleFactor = scaleFactor;
    transform()->localScale(m_RestScale * scaleFactor);
}

void UIAnimElement::Initialize() {
    // Set first, because listeners run by Play below may call Show or Hide, which would otherwise
    // enter here again.
    m_Initialized = true;
    m_Anim.Kill();
    // Read only once: a later call may find the element shrunk, and taking 0.8 as the rest scale
    // would make the next hide end at 0.64.
    if (!m_RestKnown) {
        m_RestScale = transform()->localScale();
        m_RestKnown = true;
    }
    if (m_StartHidden) {
        m_Visible = false;
        Apply(0.0f, m_HideScaleTo, false);
    } else {
        m_Visible = true;
        Apply(1.0f, 1.0f, true);
    }
    if (m_AnimateAtStart) {
        // Play fades from the group's present alpha, so a shown element must drop to 0 first or
        // there would be no fade.
        if (!m_StartHidden) {
            m_Visible = false;
            Apply(0.0f, m_ShowScaleFrom, false);
        }
        Play(true, false);
    }
}

void UIAnimElement::Show(bool instant) {
    if (!m_Initialized) {
        Initialize();
    }
    // The flag holds the state aimed at, not reached: it is already true while a show runs, so a
    // second Show does not restart it.
    if (m_Visible) {
        return;
    }
    Play(true, instant);
}

void UIAnimElement::Hide(bool instant) {
    if (!m_Initialized) {
        Initialize();
    }
    if (!m_Visible) {
        return;
    }
    Play(false, instant);
}

void UIAnimElement::Play(bool show, bool instant) {
    // Must be read before Kill, since it decides below where the scale starts.
    const bool interrupting = m_Anim.IsActive();
    m_Anim.Kill();
    m_Visible = show;
    const UIAnimNotice& started = show ? m_OnShowStarted : m_OnHideStarted;
    started.Invoke();
    // The flag alone is not enough: a listener that hides and shows again leaves it equal to
    // `show`, but with a newer tween running that must not be replaced.
    if (m_Visible != show || m_Anim.IsActive()) {
        return; // a listener already turned it round
    }
    const Handle<UIAnimElement> self(this);
    auto finish = [self, show] {
        if (UIAnimElement* e = self.Get()) {
            // Sets the exact end values and, after a show, turns input back on, which stays off
            // while the tween runs.
            e->Apply(show ? 1.0f : 0.0f, show ? 1.0f : e->m_HideScaleTo, show);
            (show ? e->m_OnShowFinished : e->m_OnHideFinished).Invoke();
        }
    };
    const float duration = show ? m_ShowDuration : m_HideDuration;
    if (instant || duration <= 0.0f) {
        finish();
        return;
    }
    // One value from 0 (hidden end) to 1 (shown) drives alpha and scale.
    CanvasGroup* group = gameObject()->GetComponent<CanvasGroup>();
    // Example: a show stopped at alpha 0.5 and factor 0.9 hides from 0.5 to 0 and from 0.9 to 0.8,
    // over the full hide duration.
    const float alphaNow = group ? group->alpha() : (show ? 0.0f : 1.0f);
    // A show or hide that interrupts the other starts from where it is.
    const float from = interrupting ? m_ScaleFactor : (show ? m_ShowScaleFrom : 1.0f);
    const float to = show ? 1.0f : m_HideScaleTo;
    TweenManager& tweens = TweenManager::Main();
    const float alphaEnd = show ? 1.0f : 0.0f;
    // Shared, because getter and setter are separate closures that must see the same number.
    auto progress = std::make_shared<float>(0.0f);
    m_Anim = tweens
                 .To<float>([progress] { return *progress; },
                            [self, progress, alphaNow, alphaEnd, from, to](const float& p) {
                                *progress = p;
                                UIAnimElement* e = self.Get();
                                if (!e) return;
                                // Back easing leaves the 0 to 1 range. At p = 1.1 a show from 0.8
                                // reaches scale 1.02, the intended overshoot, while alpha is held
                                // at 1.
                                const float alpha = alphaNow + (alphaEnd - alphaNow) * std::clamp(p, 0.0f, 1.0f);
                                e->Apply(alpha, from + (to - from) * p, false);
                            },
                            1.0f, duration)
                 .SetEase(show ? m_ShowEase : m_HideEase)
                 .SetUpdate(true)
                 .SetTarget(this)
                 .SetLink([self] { return self.IsValid(); })
                 .OnComplete(finish);
}

// ---- UIAnimation --------------------------------------------------------------

int UIAnimation::ShowElement(std::string_view name, std::string_view category, bool instant) {
    int n = 0;
    for (const auto& h : Snapshot()) {
        UIAnimElement* e = h.Get();
        if (e && e->elementName() == name && e->elementCategory() == category) {
            e->Show(instant);
            ++n;
        }
    }
    return n;
}

int UIAnimation::HideElement(std::string_view name, bool instant) {
    int n = 0;
    for (const auto& h : Snapshot()) {
        UIAnimElement* e = h.Get();
        if (e && e->elementName() == name) {
            e->Hide(instant);
            ++n;
        }
    }
    return n;
}

std::vector<UIAnimElement*> UIAnimation::FindElements(std::string_view name) {
    std::vector<UIAnimElement*> out;
    // No listener runs in this loop, so it needs no copy. The pointers returned are plain ones,
    // good only until their elements are destroyed.
    for (const auto& h : Registry()) {
        UIAnimElement* e = h.Get();
        if (e && e->elementName() == name) {
            out.push_back(e);
        }
    }
    return out;
}

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::UIAnimElement)
ENGINE_REGISTER_FIELDS(Engine::UIAnimElement)
