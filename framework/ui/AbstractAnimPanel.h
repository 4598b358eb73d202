// A panel that shows and hides with the UI animation elements
// (platform/ui/UIAnimation.h): its own element, on the panel's object and
// named after the panel's registered short name, shows when the panel
// opens; HideSelfWithAnim hides it. The element's four notices reach the
// hooks OnPanelShowBegin / ShowComplete / HideBegin / HideComplete; a panel
// that closes with an animation closes itself in OnPanelHideComplete.
// Named child elements show and hide on their own with a callback at the
// end of their animation.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/foundation/core/Run.h"
#include "framework/ui/AbstractPanel.h"
#include "platform/ui/UIAnimation.h"

namespace Ostrel {

class AbstractAnimPanel : public AbstractPanel {
public:
    AbstractAnimPanel() = default;
    AbstractAnimPanel(const AbstractAnimPanel& other) : AbstractPanel(other) {}

    void HideSelfWithAnim();
    void ShowSubElements(const std::string& elementName, const Run<>& callOnComplete = {});
    void HideSubElements(const std::string& elementName, const Run<>& callOnComplete = {});
    void AnimEvtIntegration(bool state);

protected:
    void BeforDestroy() override;
    void OnUIInit() override;
    void OnOpen() override;

    virtual void OnPanelShowBegin();
    virtual void OnPanelShowComplete();
    virtual void OnPanelHideBegin();
    virtual void OnPanelHideComplete();

    Run<> m_OnShowBeginListener;
    Run<> m_OnHideBeginListener;
    Run<> m_OnShowCompletedListener;
    Run<> m_OnHideCompletedListener;

private:
    // One registered end-of-animation callback: the elements it was added to.
    struct ElementCall {
        Run<> callback;
        std::vector<std::pair<Engine::Handle<Engine::UIAnimElement>, int>> listeners;
    };

    Engine::UIAnimElement* OwnElement() const;
    std::vector<Engine::UIAnimElement*> ActiveElements() const;
    std::vector<Engine::UIAnimElement*> SubElements(const std::string& elementName, bool visible) const;
    void ForgetCall(std::map<std::string, ElementCall>& calls, const std::string& name, bool show);
    static void TakeAndCall(Run<>& listener);

    std::map<std::string, ElementCall> m_ShowSubElementCalls;
    std::map<std::string, ElementCall> m_HideSubElementCalls;
    Engine::Handle<Engine::UIAnimElement> m_IntegratedElement;
    int m_ListenerIds[4] = {0, 0, 0, 0};
};

} // namespace Ostrel
