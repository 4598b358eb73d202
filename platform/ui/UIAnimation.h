// Animated UI elements: a stand-in for a UI animation package.
//
// A UIAnimElement names a part of the UI (elementName, elementCategory)
// that shows and hides with a fade: a show runs the object's CanvasGroup
// (added when missing) from its alpha to 1 over showDuration and makes it
// interactable and blocking; a hide runs it to 0 over hideDuration and
// stops it from being interactable or hit. Time is real time (unscaled).
// The object stays active either way.
//
// Notices: onShowStarted and onHideStarted when a show / hide begins,
// onShowFinished and onHideFinished when it ends (at once without
// animation). isVisible is true from a show's start until a hide starts.
// Showing a visible element, or hiding a hidden one, does nothing (no
// notices); a show during a hide turns back from the current alpha.
//
// Initialize() sets the start state: hidden at once (no notices) when
// startHidden, else visible, and then, when animateAtStart, plays the show.
// Awake initialises once; calling Initialize again re-applies the settings.
// UIAnimation finds elements among active objects by name (and category).
#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/UIDefs.h"
#include "platform/ui/UIEvent.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class CanvasGroup;

class UIAnimElement : public Component {
public:
    static constexpr const char* kDefaultCategory = "Uncategorized";
    // Fields: elementName, elementCategory, startHidden, animateAtStart,
    // showDuration, hideDuration.
    static void DeclareFields(FieldList<UIAnimElement>& f);

    const std::string& elementName() const { return m_ElementName; }
    void elementName(std::string v) { m_ElementName = std::move(v); }
    const std::string& elementCategory() const { return m_Category; }
    void elementCategory(std::string v) { m_Category = std::move(v); }
    bool startHidden() const { return m_StartHidden; }
    void startHidden(bool v) { m_StartHidden = v; }
    bool animateAtStart() const { return m_AnimateAtStart; }
    void animateAtStart(bool v) { m_AnimateAtStart = v; }
    float showDuration() const { return m_ShowDuration; }
    void showDuration(float v) { m_ShowDuration = v < 0 ? 0 : v; }
    float hideDuration() const { return m_HideDuration; }
    void hideDuration(float v) { m_HideDuration = v < 0 ? 0 : v; }

    bool isVisible() const { return m_Visible; }
    bool isAnimating() const { return m_State == State::Showing || m_State == State::Hiding; }

    void Initialize();
    void Show(bool animate = true);
    void Hide(bool animate = true);

    UIEvent<>& onShowStarted() { return m_ShowStarted; }
    UIEvent<>& onShowFinished() { return m_ShowFinished; }
    UIEvent<>& onHideStarted() { return m_HideStarted; }
    UIEvent<>& onHideFinished() { return m_HideFinished; }

protected:
    void Awake() override;
    void Update() override;

private:
    enum class State { Shown, Showing, Hidden, Hiding };
    CanvasGroup* Group();
    void FinishShow();
    void FinishHide();

    std::string m_ElementName;
    std::string m_Category = kDefaultCategory;
    bool m_StartHidden = false;
    bool m_AnimateAtStart = false;
    float m_ShowDuration = 0.3f;
    float m_HideDuration = 0.3f;
    bool m_Visible = true;
    bool m_Initialized = false;
    State m_State = State::Shown;
    UIEvent<> m_ShowStarted, m_ShowFinished, m_HideStarted, m_HideFinished;
};

class UIAnimation {
public:
    // Elements on active objects with that name (and category), in search order.
    static std::vector<UIAnimElement*> Find(std::string_view elementName);
    static std::vector<UIAnimElement*> Find(std::string_view elementName, std::string_view category);
    // Shows every element of that name and category; returns how many.
    static int ShowElement(std::string_view elementName,
                           std::string_view category = UIAnimElement::kDefaultCategory, bool animate = true);
    // Hides every element of that name, in any category; returns how many.
    static int HideElement(std::string_view elementName, bool animate = true);
};

} // namespace Engine
