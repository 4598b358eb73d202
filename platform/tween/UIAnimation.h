// UI animation elements: named parts of a UI that show and hide with an
// animation, found by name (and category) from anywhere.
//
//   UIAnimElement   the component on the animated object: its element name
//                   and category, start-hidden and animate-at-start settings,
//                   the visible flag, Initialize(), Show/Hide, and four
//                   notices (show started, show finished, hide started,
//                   hide finished) with listeners added and removed by id.
//   UIAnimation     shows every element of a name in a category, or hides
//                   every element of a name.
//
// The animation: a canvas group on the element's object (added when missing)
// fades 0 -> 1 while the local scale grows from `showScaleFrom` times the rest
// scale to the rest scale (show), and the reverse towards `hideScaleTo` (hide),
// on real time, so a stopped game clock does not hold the UI. A hidden element
// keeps its object active; it is transparent, not interactable and lets ray
// casts through. Show on a visible element and hide on a hidden one do
// nothing; a show interrupted by a hide (or the reverse) never sends its
// finished notice.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

// A parameterless notice. Listeners run in the order added; one that throws
// is logged and the others still run; a listener may add or remove
// listeners (changes count from the next notice).
class UIAnimNotice {
public:
    // Returns an id for RemoveListener (ids start at 1).
    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);
    void RemoveAllListeners() { m_Listeners.clear(); }
    int ListenerCount() const { return static_cast<int>(m_Listeners.size()); }
    void Invoke() const;

private:
    std::vector<std::pair<int, std::function<void()>>> m_Listeners;
    int m_NextId = 1;
};

class UIAnimElement : public Component {
public:
    static constexpr const char* kDefaultCategory = "Uncategorized";

    const std::string& elementName() const { return m_ElementName; }
    void elementName(std::string v) { m_ElementName = std::move(v); }
    const std::string& elementCategory() const { return m_ElementCategory; }
    void elementCategory(std::string v) { m_ElementCategory = std::move(v); }
    bool startHidden() const { return m_StartHidden; }
    void startHidden(bool v) { m_StartHidden = v; }
    bool animateAtStart() const { return m_AnimateAtStart; }
    void animateAtStart(bool v) { m_AnimateAtStart = v; }
    bool isVisible() const { return m_Visible; }
    bool isShowing() const { return m_Anim.IsActive() && m_Visible; }
    bool isHiding() const { return m_Anim.IsActive() && !m_Visible; }

    // Animation settings.
    float showDuration() const { return m_ShowDuration; }
    void showDuration(float v) { m_ShowDuration = v; }
    float hideDuration() const { return m_HideDuration; }
    void hideDuration(float v) { m_HideDuration = v; }

    // Puts the element in its start state: hidden at once with startHidden,
    // else shown at rest; then, with animateAtStart, plays the show. Runs at
    // Start when nobody called it before.
    void Initialize();
    // With `instant` the end state is set at once and both notices are sent.
    void Show(bool instant = false);
    void Hide(bool instant = false);

    UIAnimNotice& OnShowStarted() { return m_OnShowStarted; }
    UIAnimNotice& OnShowFinished() { return m_OnShowFinished; }
    UIAnimNotice& OnHideStarted() { return m_OnHideStarted; }
    UIAnimNotice& OnHideFinished() { return m_OnHideFinished; }

    static void DeclareFields(FieldList<UIAnimElement>& f);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Play(bool show, bool instant);
    void Apply(float alpha, float scaleFactor, bool interactive);

    std::string m_ElementName;
    std::string m_ElementCategory = kDefaultCategory;
    bool m_StartHidden = false;
    bool m_AnimateAtStart = false;
    float m_ShowDuration = 0.3f;
    float m_HideDuration = 0.25f;
    Ease m_ShowEase = Ease::OutBack;
    Ease m_HideEase = Ease::InBack;
    float m_ShowScaleFrom = 0.8f;
    float m_HideScaleTo = 0.8f;

    bool m_Initialized = false;
    bool m_Visible = true;
    bool m_RestKnown = false;
    Vector3 m_RestScale{1, 1, 1};
    float m_ScaleFactor = 1.0f; // of the rest scale, as last applied
    Tween m_Anim;
    UIAnimNotice m_OnShowStarted, m_OnShowFinished, m_OnHideStarted, m_OnHideFinished;
};

class UIAnimation {
public:
    // Shows every live element named `name` in `category`; answers how many
    // were asked (visible ones included, which do nothing).
    static int ShowElement(std::string_view name, std::string_view category = UIAnimElement::kDefaultCategory,
                           bool instant = false);
    // Hides every live element named `name`, whatever its category.
    static int HideElement(std::string_view name, bool instant = false);
    // Live elements of a name (any category), in the order they woke.
    static std::vector<UIAnimElement*> FindElements(std::string_view name);
};

} // namespace Engine
