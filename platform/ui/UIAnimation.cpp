/*
 * Fades UI elements in and out through the alpha of a CanvasGroup, driven by a four-state machine.
 * Show and Hide enter a moving state, switch input on or off at once and send the start notice;
 * Update then moves the alpha each frame until FinishShow or FinishHide settles the state and
 * sends the end notice. The alpha itself is the only record of progress, so a reversed fade
 * carries on from where it stands. The static lookups at the end apply Show or Hide to elements
 * found by name.
 */
#include "platform/ui/UIAnimation.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"

namespace Engine {

void UIAnimElement::DeclareFields(FieldList<UIAnimElement>& f) {
    f.Add("elementName", &UIAnimElement::m_ElementName)
        .Add("elementCategory", &UIAnimElement::m_Category)
        .Add("startHidden", &UIAnimElement::m_StartHidden)
        .Add("animateAtStart", &UIAnimElement::m_AnimateAtStart)
        .Add("showDuration", &UIAnimElement::m_ShowDuration)
        .Add("hideDuration", &UIAnimElement::m_HideDuration);
}

CanvasGroup* UIAnimElement::Group() {
    if (CanvasGroup* g = sceneObject()->GetComponent<CanvasGroup>()) return g;
    return sceneObject()->AddComponent<CanvasGroup>();
}

void UIAnimElement::Awake() {
    if (!m_Initialized) Initialize();
}

// Setting the flag first means that a call made before Awake keeps Awake from applying the start
// state a second time. startHidden wins over animateAtStart, because its branch returns early.
void UIAnimElement::Initialize() {
    m_Initialized = true;
    CanvasGroup* g = Group();
    if (m_StartHidden) {
        g->alpha(0);
        g->interactable(false);
        g->blocksRaycasts(false);
        m_Visible = false;
        m_State = State::Hidden;
        return;
    }
    g->alpha(1);
    g->interactable(true);
    g->blocksRaycasts(true);
    m_Visible = true;
    m_State = State::Shown;
    if (m_AnimateAtStart) {
        // Show does nothing in the Shown state, so the element is put back to Hidden with alpha 0
        // to make the fade run from the start.
        g->alpha(0);
        m_State = State::Hidden;
        m_Visible = false;
        Show(true);
    }
}

void UIAnimElement::Show(bool animate) {
    if (m_State == State::Shown || m_State == State::Showing) return;
    m_Visible = true;
    m_State = State::Showing;
    CanvasGroup* g = Group();
    g->interactable(true);
    g->blocksRaycasts(true);
    m_ShowStarted.Invoke();
    if (!animate || m_ShowDuration <= 0) FinishShow();
}

void UIAnimElement::Hide(bool animate) {
    if (m_State == State::Hidden || m_State == State::Hiding) return;
    m_Visible = false;
    m_State = State::Hiding;
    CanvasGroup* g = Group();
    g->interactable(false);
    g->blocksRaycasts(false);
    m_HideStarted.Invoke();
    if (!animate || m_HideDuration <= 0) FinishHide();
}

void UIAnimElement::FinishShow() {
    // A listener of the start notice may already have called Hide, which leaves the state at
    // Hiding; an immediate show must then not force the alpha to 1. FinishHide guards the reverse
    // case.
    if (m_State != State::Showing) return;
    Group()->alpha(1);
    m_State = State::Shown;
    m_ShowFinished.Invoke();
}

void UIAnimElement::FinishHide() {
    if (m_State != State::Hiding) return;
    Group()->alpha(0);
    m_State = State::Hidden;
    m_HideFinished.Invoke();
}

void UIAnimElement::Update() {
    if (!isAnimating()) return;
    CanvasGroup* g = Group();
    float dt = Time::unscaledDeltaTime();
    if (m_State == State::Showing) {
        // The duration is for a full fade: at 0.3 s, a frame of 0.015 s adds 0.05. A show that
        // interrupts a hide at alpha 0.4 needs only 0.6 of it, 0.18 s. The small tolerance below
        // ends the fade when rounding leaves the sum just short of 1.
        g->alpha(g->alpha() + dt / m_ShowDuration);
        if (g->alpha() >= 1 - 1e-6f) FinishShow();
    } else {
        g->alpha(g->alpha() - dt / m_HideDuration);
        if (g->alpha() <= 1e-6f) FinishHide();
    }
}

std::vector<UIAnimElement*> UIAnimation::Find(std::string_view elementName) {
    std::vector<UIAnimElement*> out;
    for (UIAnimElement* e : Object::FindAll<UIAnimElement>()) {
        if (e->elementName() == elementName) out.push_back(e);
    }
    return out;
}

std::vector<UIAnimElement*> UIAnimation::Find(std::string_view elementName, std::string_view category) {
    std::vector<UIAnimElement*> out;
    for (UIAnimElement* e : Find(elementName)) {
        if (e->elementCategory() == category) out.push_back(e);
    }
    return out;
}

int UIAnimation::ShowElement(std::string_view elementName, std::string_view category, bool animate) {
    std::vector<UIAnimElement*> found = Find(elementName, category);
    std::vector<Handle<UIAnimElement>> handles(found.begin(), found.end());
    for (const auto& h : handles) {
        if (h) h->Show(animate); // a notice may destroy later elements
    }
    // Counts the matches, including elements that were already visible or were destroyed by a
    // notice during the loop.
    return static_cast<int>(found.size());
}

int UIAnimation::HideElement(std::string_view elementName, bool animate) {
    std::vector<UIAnimElement*> found = Find(elementName);
    std::vector<Handle<UIAnimElement>> handles(found.begin(), found.end());
    for (const auto& h : handles) {
        if (h) h->Hide(animate);
    }
    return static_cast<int>(found.size());
}

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::UIAnimElement)
ENGINE_REGISTER_FIELDS(Engine::UIAnimElement)
