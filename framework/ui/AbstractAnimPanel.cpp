/*
 * Runs a panel's show and hide animations and turns their notices into hooks. Creation subscribes
 * to the panel's own element and prepares the active ones; opening starts the show by name, and
 * each notice comes back through a hook that logs it and fires a one-shot listener. Child elements
 * are picked by name and visibility, with their callbacks recorded per name so that a later call
 * can withdraw them.
 */
#include "framework/ui/AbstractAnimPanel.h"

#include "framework/foundation/core/Log.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace Ostrel {

Engine::UIAnimElement* AbstractAnimPanel::OwnElement() const { return GetComponent<Engine::UIAnimElement>(); }

std::vector<Engine::UIAnimElement*> AbstractAnimPanel::ActiveElements() const {
    // By the objects' own flags, so that the panel's creation hook, which
    // runs while its tree is being activated, sees the children that will be
    // active.
    std::vector<Engine::UIAnimElement*> out;
    Engine::Transform* top = transform();
    for (Engine::UIAnimElement* element : GetComponentsInChildren<Engine::UIAnimElement>(true)) {
        bool active = true;
        // The walk stops at the panel's own object, so an inactive ancestor above the panel does
        // not count.
        for (Engine::Transform* t = element->transform(); t != nullptr && active; t = t == top ? nullptr : t->parent())
            active = t->sceneObject()->activeOwn();
        if (active) out.push_back(element);
    }
    return out;
}

void AbstractAnimPanel::AnimEvtIntegration(bool state) {
    if (state) {
        Engine::UIAnimElement* element = OwnElement();
        // The handle doubles as the subscribed mark: a second call with true adds nothing, and the
        // four ids stay those of the live listeners.
        if (element == nullptr || m_IntegratedElement) return;
        m_IntegratedElement = element;
        m_ListenerIds[0] = element->onShowStarted().AddListener([this] { OnPanelShowBegin(); });
        m_ListenerIds[1] = element->onShowFinished().AddListener([this] { OnPanelShowComplete(); });
        m_ListenerIds[2] = element->onHideStarted().AddListener([this] { OnPanelHideBegin(); });
        m_ListenerIds[3] = element->onHideFinished().AddListener([this] { OnPanelHideComplete(); });
        return;
    }
    if (Engine::UIAnimElement* element = m_IntegratedElement.Get()) {
        element->onShowStarted().RemoveListener(m_ListenerIds[0]);
        element->onShowFinished().RemoveListener(m_ListenerIds[1]);
        element->onHideStarted().RemoveListener(m_ListenerIds[2]);
        element->onHideFinished().RemoveListener(m_ListenerIds[3]);
    }
    m_IntegratedElement.Reset();
}

void AbstractAnimPanel::OnUIInit() {
    AnimEvtIntegration(true);
    for (Engine::UIAnimElement* element : ActiveElements()) {
        // Set before Initialize so that it finds them in place; the show itself is started by
        // OnOpen.
        element->startHidden(true);
        element->animateAtStart(false);
        element->Initialize();
    }
}

void AbstractAnimPanel::OnOpen() { Engine::UIAnimation::ShowElement(uiName(), Engine::UIAnimElement::kDefaultCategory); }

void AbstractAnimPanel::BeforDestroy() {
    AbstractPanel::BeforDestroy();
    AnimEvtIntegration(false);
    m_ShowSubElementCalls.clear();
    m_HideSubElementCalls.clear();
}

// Runs a listener at most once. It leaves the member before the call, so a callback that sets a
// new listener does not have it wiped afterwards.
void AbstractAnimPanel::TakeAndCall(Run<>& listener) {
    Run<> call = std::move(listener);
    listener = {};
    if (call) call();
}

// Overrides of the four notice hooks have to call the base version, or the matching listener is
// neither run nor cleared.
void AbstractAnimPanel::OnPanelShowBegin() {
    Log::i(uiName() + " show in");
    TakeAndCall(m_OnShowBeginListener);
}

void AbstractAnimPanel::OnPanelShowComplete() {
    Log::i(uiName() + " end in");
    TakeAndCall(m_OnShowCompletedListener);
}

void AbstractAnimPanel::OnPanelHideBegin() {
    Log::i(uiName() + " show out");
    TakeAndCall(m_OnHideBeginListener);
}

void AbstractAnimPanel::OnPanelHideComplete() {
    Log::i(uiName() + " end out");
    TakeAndCall(m_OnHideCompletedListener);
}

void AbstractAnimPanel::HideSelfWithAnim() { Engine::UIAnimation::HideElement(uiName()); }

std::vector<Engine::UIAnimElement*> AbstractAnimPanel::SubElements(const std::string& elementName, bool visible) const {
    std::vector<Engine::UIAnimElement*> out;
    Engine::UIAnimElement* own = OwnElement();
    for (Engine::UIAnimElement* element : ActiveElements()) {
        if (element == own || element->elementName() != elementName || element->isVisible() != visible) continue;
        out.push_back(element);
    }
    return out;
}

// `show` must match the map passed in, since it picks the notice that issued the ids. Elements
// destroyed meanwhile give a null handle and are passed over.
void AbstractAnimPanel::ForgetCall(std::map<std::string, ElementCall>& calls, const std::string& name, bool show) {
    auto it = calls.find(name);
    if (it == calls.end()) return;
    for (auto& [handle, id] : it->second.listeners) {
        if (Engine::UIAnimElement* element = handle.Get())
            (show ? element->onShowFinished() : element->onHideFinished()).RemoveListener(id);
    }
    calls.erase(it);
}

void AbstractAnimPanel::ShowSubElements(const std::string& elementName, const Run<>& callOnComplete) {
    if (elementName == uiName()) return;
    std::vector<Engine::UIAnimElement*> elements = SubElements(elementName, false);
    // With nothing hidden under that name, callOnComplete is not run and a callback recorded
    // earlier stays registered.
    if (elements.empty()) return;
    ForgetCall(m_ShowSubElementCalls, elementName, true);
    if (callOnComplete) {
        ElementCall& call = m_ShowSubElementCalls[elementName];
        call.callback = callOnComplete;
        // The callback runs per element, not once for the group: three hidden elements of one name
        // give three calls. Listeners are added before ShowElement so that a finish during that
        // call is not missed.
        for (Engine::UIAnimElement* element : elements) {
            Run<> cb = callOnComplete;
            call.listeners.emplace_back(element, element->onShowFinished().AddListener([cb] { cb(); }));
        }
    }
    Engine::UIAnimation::ShowElement(elementName, Engine::UIAnimElement::kDefaultCategory);
}

void AbstractAnimPanel::HideSubElements(const std::string& elementName, const Run<>& callOnComplete) {
    if (elementName == uiName()) return;
    std::vector<Engine::UIAnimElement*> elements = SubElements(elementName, true);
    if (elements.empty()) return;
    // Hiding has its own map, so replacing a name's hide callback leaves its show callback in
    // place.
    ForgetCall(m_HideSubElementCalls, elementName, false);
    if (callOnComplete) {
        ElementCall& call = m_HideSubElementCalls[elementName];
        call.callback = callOnComplete;
        for (Engine::UIAnimElement* element : elements) {
            Run<> cb = callOnComplete;
            call.listeners.emplace_back(element, element->onHideFinished().AddListener([cb] { cb(); }));
        }
    }
    Engine::UIAnimation::HideElement(elementName);
}

} // namespace Ostrel

ENGINE_REGISTER_CLASS(Ostrel::AbstractAnimPanel, Ostrel::AbstractPanel)
