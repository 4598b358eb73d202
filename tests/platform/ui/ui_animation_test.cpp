/*
 * Checks showing and hiding of UI elements by name and category, and the notices they send on the
 * way. MakeElement builds an inactive element whose listeners write to m_Log; a test adds its
 * settings, activates the object, then drives it through UIAnimation or directly. Time moves only
 * when the test advances the engine, so the log can be compared before, during and after a fade.
 */
#include "ui_fixture.h"

namespace Engine {
namespace {

using testing::UIFixture;
using Log = std::vector<std::string>;

class UIAnimationTest : public UIFixture {
protected:
    UIAnimElement* MakeElement(const std::string& objectName, const std::string& elementName,
                               const std::string& category = UIAnimElement::kDefaultCategory) {
        Image* img = MakeGraphic(objectName, m_Canvas);
        // Created inactive so the settings are in place before Awake initialises.
        img->sceneObject()->SetActive(false);
        auto* e = img->sceneObject()->AddComponent<UIAnimElement>();
        e->elementName(elementName);
        e->elementCategory(category);
        // The name is captured by value, because the parameter is a reference and the listener
        // outlives this call.
        e->onShowStarted().AddListener([this, objectName] { m_Log.push_back(objectName + ":show"); });
        e->onShowFinished().AddListener([this, objectName] { m_Log.push_back(objectName + ":shown"); });
        e->onHideStarted().AddListener([this, objectName] { m_Log.push_back(objectName + ":hide"); });
        e->onHideFinished().AddListener([this, objectName] { m_Log.push_back(objectName + ":hidden"); });
        // Returned still inactive: the caller must set startHidden or animateAtStart before
        // activating it.
        return e;
    }
    Canvas* m_Canvas = MakeCanvas("Canvas");
    Log m_Log;
};

TEST_F(UIAnimationTest, ShowAndHideRunTheirNoticesAroundTheFade) {
    UIAnimElement* e = MakeElement("Panel", "HomePanel");
    e->startHidden(true);
    e->sceneObject()->SetActive(true);
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(TopAt(kCentre), "") << "a hidden element is not hit";
    EXPECT_TRUE(m_Log.empty()) << "starting hidden sends no notice";

    // Returns how many elements matched. The element counts as visible from the start of the fade,
    // before it has finished.
    EXPECT_EQ(UIAnimation::ShowElement("HomePanel"), 1);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(m_Log, (Log{"Panel:show"}));
    // The fade is still running after 0.2 s and must be over by 0.35 s.
    m_Engine.AdvanceSeconds(0.2);
    EXPECT_TRUE(e->isAnimating());
    m_Engine.AdvanceSeconds(0.15);
    EXPECT_EQ(m_Log, (Log{"Panel:show", "Panel:shown"}));
    EXPECT_EQ(e->GetComponent<CanvasGroup>()->alpha(), 1);
    EXPECT_EQ(TopAt(kCentre), "Panel");

    UIAnimation::ShowElement("HomePanel");
    EXPECT_EQ(m_Log.size(), 2u) << "showing a shown element does nothing";

    // Passing false skips the fade, so both hide notices arrive within this call, without any time
    // passing.
    EXPECT_EQ(UIAnimation::HideElement("HomePanel", false), 1);
    EXPECT_EQ(m_Log, (Log{"Panel:show", "Panel:shown", "Panel:hide", "Panel:hidden"}));
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(TopAt(kCentre), "");
}

TEST_F(UIAnimationTest, ShowPicksByNameAndCategoryHidePicksByName) {
    UIAnimElement* a = MakeElement("A", "Menu", "Main");
    UIAnimElement* b = MakeElement("B", "Menu", "Other");
    for (UIAnimElement* e : {a, b}) {
        e->startHidden(true);
        e->sceneObject()->SetActive(true);
    }
    EXPECT_EQ(UIAnimation::ShowElement("Menu", "Main", false), 1);
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(UIAnimation::ShowElement("Menu"), 0) << "no element in the default category";
    // B is shown directly so that both elements are visible. Hiding takes no category, so one call
    // reaches both and returns 2.
    b->Show(false);
    EXPECT_EQ(UIAnimation::HideElement("Menu", false), 2);
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(UIAnimation::HideElement("Nothing"), 0);
}

TEST_F(UIAnimationTest, AnimateAtStartPlaysTheShowAndInitializeReappliesSettings) {
    UIAnimElement* e = MakeElement("Intro", "Intro");
    e->animateAtStart(true);
    e->sceneObject()->SetActive(true);
    // The show starts during activation itself; no frame has run yet.
    EXPECT_EQ(m_Log, (Log{"Intro:show"}));
    m_Engine.AdvanceSeconds(0.5);
    EXPECT_EQ(m_Log, (Log{"Intro:show", "Intro:shown"}));

    // What an animated panel does at set-up: start hidden, no animation at start.
    e->startHidden(true);
    e->animateAtStart(false);
    // Applies the changed settings to an element that is already shown. It hides at once, and the
    // log stays at two entries because no notice is sent.
    e->Initialize();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(m_Log.size(), 2u);
}

TEST_F(UIAnimationTest, ShowDuringAHideTurnsBack) {
    UIAnimElement* e = MakeElement("Panel", "P");
    // With neither start setting given, the element is fully shown on activation, so Hide has
    // something to fade.
    e->sceneObject()->SetActive(true);
    e->Hide();
    m_Engine.AdvanceSeconds(0.1);
    float mid = e->GetComponent<CanvasGroup>()->alpha();
    EXPECT_GT(mid, 0.5f);
    e->Show();
    EXPECT_EQ(m_Log, (Log{"Panel:hide", "Panel:show"})) << "the hide never finishes";
    // A full show is still running after 0.2 s, as the first test checks. This one is done by then
    // because it starts from the alpha the hide had reached.
    m_Engine.AdvanceSeconds(0.2);
    EXPECT_EQ(m_Log.back(), "Panel:shown");
}

} // namespace
} // namespace Engine
