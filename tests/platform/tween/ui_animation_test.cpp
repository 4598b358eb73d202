// UI animation elements: show and hide by name, notices, start settings.
#include "platform/engine/LogSink.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/tween/UIAnimation.h"
#include "platform/ui/UI.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Engine::UIAnimation;
using Engine::UIAnimElement;

class UIAnimationTest : public ::testing::Test {
protected:
    // The element is returned without being initialized, so a test can still change its settings
    // before calling Initialize or letting the first frame's Start do it.
    UIAnimElement* Make(const std::string& name, const std::string& category = UIAnimElement::kDefaultCategory) {
        Engine::RectTransform* rt = Engine::RectTransform::Create(name);
        auto* e = rt->gameObject()->AddComponent<UIAnimElement>();
        e->elementName(name);
        e->elementCategory(category);
        return e;
    }
    // Records every notice of an element as text.
    void Watch(UIAnimElement* e, const std::string& tag) {
        // The tag is copied into each lambda, so a temporary string may be passed. The log is
        // reached through the fixture, which outlives the test body.
        e->OnShowStarted().AddListener([this, tag] { m_Log.push_back(tag + ":show-start"); });
        e->OnShowFinished().AddListener([this, tag] { m_Log.push_back(tag + ":show-end"); });
        e->OnHideStarted().AddListener([this, tag] { m_Log.push_back(tag + ":hide-start"); });
        e->OnHideFinished().AddListener([this, tag] { m_Log.push_back(tag + ":hide-end"); });
    }
    // Make adds no CanvasGroup, so this relies on the element bringing its own. The tests read it
    // after Initialize.
    static float Alpha(UIAnimElement* e) { return e->gameObject()->GetComponent<Engine::CanvasGroup>()->alpha(); }

    Engine::EngineTestScope m_Engine;
    std::vector<std::string> m_Log;
};

// Follows one element through a full show and hide, checking that visibility flips when an
// animation starts while the end notice waits for its last frame.
TEST_F(UIAnimationTest, StartHiddenThenShowAndHideByNameOnRealTime) {
    UIAnimElement* e = Make("ShopPanel");
    e->startHidden(true);
    e->animateAtStart(false);
    e->showDuration(0.5f);
    e->hideDuration(0.25f);
    e->Initialize();
    // Watching begins after Initialize, so the log holds just the notices caused by the calls
    // below.
    Watch(e, "shop");
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(Alpha(e), 0.0f);
    EXPECT_FALSE(e->gameObject()->GetComponent<Engine::CanvasGroup>()->blocksRaycasts());

    Engine::Time::timeScale(0.0f); // UI animations run on real time
    EXPECT_EQ(UIAnimation::ShowElement("ShopPanel"), 1);
    EXPECT_TRUE(e->isVisible());
    EXPECT_TRUE(e->isShowing());
    EXPECT_EQ(m_Log, (std::vector<std::string>{"shop:show-start"}));
    // A frame is 1/60 s, so the 0.5 s show needs 30 frames. After 29 the log still holds only the
    // start notice, and one more frame ends it.
    m_Engine.RunFrames(29);
    EXPECT_EQ(m_Log.size(), 1u);
    m_Engine.RunFrames(1);
    EXPECT_EQ(m_Log.back(), "shop:show-end");
    EXPECT_EQ(Alpha(e), 1.0f);
    EXPECT_EQ(e->transform()->localScale().x, 1.0f);
    EXPECT_TRUE(e->gameObject()->GetComponent<Engine::CanvasGroup>()->interactable());

    // Showing a visible element does nothing.
    UIAnimation::ShowElement("ShopPanel");
    // The count stays at two, the start and end of the first show. A repeated call must not
    // restart the animation or send its notices again.
    EXPECT_EQ(m_Log.size(), 2u);

    EXPECT_EQ(UIAnimation::HideElement("ShopPanel"), 1);
    EXPECT_FALSE(e->isVisible());
    EXPECT_TRUE(e->isHiding());
    // 0.25 s at 60 frames a second is 15 frames. The time scale is still 0 here, so the hide also
    // proves that it runs on real time.
    m_Engine.RunFrames(15);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"shop:show-start", "shop:show-end", "shop:hide-start",
                                               "shop:hide-end"}));
    EXPECT_EQ(Alpha(e), 0.0f);
    EXPECT_TRUE(e->gameObject()->activeSelf()); // hidden, not deactivated
}

// Two elements share a name but not a category, and a third differs in name. The returned counts
// and the visible flags together show which of them a call reached.
TEST_F(UIAnimationTest, CategoriesAndNamesPickTheElements) {
    UIAnimElement* a = Make("Tips", "Uncategorized");
    UIAnimElement* b = Make("Tips", "Popups");
    UIAnimElement* c = Make("Other");
    for (UIAnimElement* e : {a, b, c}) {
        e->startHidden(true);
        e->Initialize();
    }
    EXPECT_EQ(UIAnimation::ShowElement("Tips", "Popups", true), 1);
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
    // Without a category the call reaches the uncategorized element. The one in Popups has the
    // same name but was already shown by the call before.
    EXPECT_EQ(UIAnimation::ShowElement("Tips"), 1);
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(c->isVisible());
    EXPECT_EQ(UIAnimation::HideElement("Tips", true), 2); // any category
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    // An unknown name is not an error; it simply yields a count of 0.
    EXPECT_EQ(UIAnimation::ShowElement("Nobody"), 0);
    EXPECT_EQ(UIAnimation::FindElements("Tips").size(), 2u);
}

// Five frames are about 0.08 s, which leaves the default show unfinished when Hide arrives. The
// show must be dropped rather than completed, or its end notice would appear in the log.
TEST_F(UIAnimationTest, AHideThatInterruptsAShowNeverFinishesTheShow) {
    UIAnimElement* e = Make("Menu");
    e->startHidden(true);
    e->Initialize();
    Watch(e, "m");
    e->Show();
    m_Engine.RunFrames(5);
    e->Hide();
    m_Engine.RunFrames(60);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"m:show-start", "m:hide-start", "m:hide-end"}));
    EXPECT_EQ(Alpha(e), 0.0f);
}

// Initialize is not called here. The setting and the listeners have to be in place before the
// first frame, because Start begins the show during that frame.
TEST_F(UIAnimationTest, AnimateAtStartPlaysTheShowFromStart) {
    UIAnimElement* e = Make("Banner");
    e->animateAtStart(true);
    Watch(e, "b");
    m_Engine.RunFrames(1); // Start initialises it
    EXPECT_EQ(m_Log, (std::vector<std::string>{"b:show-start"}));
    m_Engine.AdvanceSeconds(1.0);
    EXPECT_EQ(m_Log.back(), "b:show-end");
    EXPECT_TRUE(e->isVisible());
}

// The throwing listener sits between two counting ones, so the total shows whether the later one
// still runs after the exception.
TEST_F(UIAnimationTest, ListenersAreRemovedByIdAndAThrowingOneIsLogged) {
    UIAnimElement* e = Make("Box");
    e->startHidden(true);
    e->Initialize();
    int calls = 0;
    const int id = e->OnShowFinished().AddListener([&] { ++calls; });
    e->OnShowFinished().AddListener([] { throw std::runtime_error("listener"); });
    e->OnShowFinished().AddListener([&] { calls += 10; });
    int exceptions = 0;
    // Terminal output is switched off because the exception is expected. The sink listener still
    // receives the entry and counts it.
    Engine::LogSink::SetTerminalEnabled(false);
    const int sink = Engine::LogSink::AddListener([&](const std::string&, const std::string&, Engine::LogType t) {
        exceptions += t == Engine::LogType::Exception ? 1 : 0;
    });
    // Passing true finishes the show inside the call, so the end listeners have run before the
    // next line without any frame. They add 1 and 10, giving 11.
    e->Show(true);
    EXPECT_EQ(calls, 11);
    EXPECT_EQ(exceptions, 1);
    e->OnShowFinished().RemoveListener(id);
    // The element must be hidden first, since showing a visible one sends no notices. With the
    // first listener removed, the second show adds just 10, so 11 becomes 21.
    e->Hide(true);
    e->Show(true);
    EXPECT_EQ(calls, 21);
    // The sink listener refers to a local counter and the log sink is shared, so it must be
    // removed before the test returns.
    Engine::LogSink::RemoveListener(sink);
    Engine::LogSink::SetTerminalEnabled(true);
}

// The object is destroyed three frames into its show. The 60 frames that follow give a leftover
// animation the chance to touch the dead element, and the lookups then confirm that its name is
// gone.
TEST_F(UIAnimationTest, ADestroyedElementIsForgotten) {
    UIAnimElement* e = Make("Gone");
    e->startHidden(true);
    e->Initialize();
    e->Show();
    m_Engine.RunFrames(3);
    Engine::Object::DestroyImmediate(e->gameObject());
    m_Engine.RunFrames(60);
    EXPECT_EQ(UIAnimation::ShowElement("Gone"), 0);
    EXPECT_TRUE(UIAnimation::FindElements("Gone").empty());
}

// Needs no engine scope, because it reads the field description of the type and creates no
// element.
TEST(UIAnimElementFields, SettingsAreSavedFields) {
    std::vector<std::string> names;
    for (const auto& f : Engine::FieldsOf<UIAnimElement>().fields()) {
        names.push_back(f.name);
    }
    // The whole list is compared in order, so adding, renaming or moving a field fails the test
    // and this list must change with it.
    const std::vector<std::string> expected = {"elementName",  "elementCategory", "startHidden",
                                               "animateAtStart", "showDuration",  "hideDuration",
                                               "showEase",     "hideEase",        "showScaleFrom",
                                               "hideScaleTo"};
    EXPECT_EQ(names, expected);
}

} // namespace
