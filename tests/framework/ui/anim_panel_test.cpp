/*
 * Opens an animated panel through the manager, shows a child element and closes the panel,
 * checking visibility, callbacks and logged animation events at each stage. The template gives the
 * panel's own element and its Badge child 0.25 s animations, so each 0.5 s advance runs past one
 * complete animation.
 */
#include "framework/ui/AbstractAnimPanel.h"

#include <gtest/gtest.h>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "tests/framework/ui/ui_test_support.h"

namespace Ostrel::testing {
namespace {

// An animated panel that closes itself once its hide animation ended.
class ClosingAnimPanel : public AbstractAnimPanel {
public:
    // The listener is set before hiding starts, so it is in place whenever the hide animation
    // reports its end.
    void CloseWithAnim() {
        m_OnHideCompletedListener = Run<>([this] { CloseSelfPanel(); });
        HideSelfWithAnim();
    }
};

constexpr int kAnim = 30;

// A template that fails to parse gives a null asset.
std::shared_ptr<Engine::TemplateAsset> AnimTemplate() {
    const char* text = R"({"objects": [{"name": "anim", "components": [
        {"class": "UIAnimElement", "fields": {"elementName": "anim", "showDuration": 0.25, "hideDuration": 0.25}},
        {"class": "ClosingAnimPanel"}],
      "children": [{"name": "Badge", "components": [
        {"class": "UIAnimElement", "fields": {"elementName": "Badge", "showDuration": 0.25, "hideDuration": 0.25}}]}]}]})";
    auto tree = Engine::ObjectTree::Parse(text, "anim.prefab.json", nullptr);
    return tree ? std::make_shared<Engine::TemplateAsset>(tree) : nullptr;
}

class AnimPanelTest : public UITest {
protected:
    AnimPanelTest() {
        m_Templates.Put("Test/anim", AnimTemplate());
        UIDataTable::AddPanelData(kAnim, "ClosingAnimPanel", "Test/anim", true, 0);
    }
};

TEST_F(AnimPanelTest, ShowsOnOpenAndClosesAfterItsHideAnimation) {
    m_Mgr->OpenPanel(kAnim);
    Frame();
    auto* panel = dynamic_cast<ClosingAnimPanel*>(m_Mgr->FindPanel(kAnim));
    ASSERT_NE(panel, nullptr);
    auto* own = panel->GetComponent<Engine::UIAnimElement>();
    auto* badge = panel->transform()->Find("Badge")->GetComponent<Engine::UIAnimElement>();
    EXPECT_TRUE(own->isVisible());
    EXPECT_FALSE(badge->isVisible());  // children start hidden
    EXPECT_EQ(m_Log.Count("anim show in"), 1);
    m_Engine.AdvanceSeconds(0.5);
    EXPECT_EQ(m_Log.Count("anim end in"), 1);

    // Both callbacks raise the same counter, so a final value of 1 shows that the call for the
    // panel's own element never ran its callback.
    int badgeShown = 0;
    panel->ShowSubElements("Badge", Ostrel::Run<>([&] { ++badgeShown; }));
    panel->ShowSubElements("anim", Ostrel::Run<>([&] { ++badgeShown; }));  // its own element: ignored
    m_Engine.AdvanceSeconds(0.5);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badgeShown, 1);

    panel->CloseWithAnim();
    EXPECT_EQ(m_Log.Count("anim show out"), 1);
    // The panel must stay registered while it fades; it goes only after the hide has ended.
    EXPECT_NE(m_Mgr->FindPanel(kAnim), nullptr);
    m_Engine.AdvanceSeconds(0.5);
    EXPECT_EQ(m_Log.Count("anim end out"), 1);
    EXPECT_EQ(m_Mgr->FindPanel(kAnim), nullptr);
}

} // namespace
} // namespace Ostrel::testing

// The template names this class as text, so it has to be registered for that name to resolve.
ENGINE_REGISTER_CLASS(Ostrel::testing::ClosingAnimPanel, Ostrel::AbstractPanel)
