// The framework's own templates: they parse, carry their classes, and load
// through the resource layer (no fake loader here).
#include <gtest/gtest.h>

#include "framework/ui/AbstractPanel.h"
#include "framework/ui/FloatMessage.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIMgr.h"
#include "framework/ui/UIRoot.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/serialize/ObjectTree.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "tests/framework/foundation/log_capture.h"

namespace Ostrel {
namespace {

// Parses each prefab file straight from the source tree, with no loader between. SCOPED_TRACE puts
// the template name into a failure message, since the four names share one loop body.
TEST(FrameworkTemplates, EachPanelTemplateCarriesOnePanelOnItsRoot) {
    Engine::EngineTestScope engine;
    for (const char* name : {"FloatMessagePanel1", "MsgBoxPanel", "MaskPanel", "ColorFadeTransition"}) {
        SCOPED_TRACE(name);
        std::string file = std::string(CORBELL_SOURCE_DIR) + "/Resources/UI/Panels/Common/" + name + ".prefab.json";
        Engine::SerializeError error;
        auto tree = Engine::ObjectTree::ParseFile(file, name, &error);
        ASSERT_NE(tree, nullptr);
        Engine::SceneObject* go = tree->Instantiate();
        ASSERT_NE(go, nullptr);
        // Two counts are needed: one panel on the root and one in the whole tree, inactive objects
        // included, together show that no second panel hides in a child.
        EXPECT_EQ(go->GetComponents<AbstractPanel>().size(), 1u);
        EXPECT_EQ(go->GetComponentsInChildren<AbstractPanel>(true).size(), 1u);
    }
}

// Uses the real resource path from UIData to an open panel. The manager must bring up its root,
// with the hide root present but inactive, before a message can be shown in a panel below the
// panel root.
TEST(FrameworkTemplates, ManagerLoadsTheUIRootAndOpensTheFloatPanel) {
    testing::LogCapture log;
    Engine::EngineTestScope engine;
    UIDataTable::Clear();
    // The placeholder takes the short path, so Common/FloatMessagePanel1 is looked up as
    // Resources/UI/Panels/Common/FloatMessagePanel1.
    PanelData::PREFIX_PATH = "Resources/UI/Panels/{0}";
    UIDataTable::AddPanelData(EngineUI::FloatMessagePanel, "FloatMessagePanel", "Common/FloatMessagePanel1", true, 1);

    UIMgr* mgr = UIMgr::S();
    ASSERT_NE(mgr, nullptr);
    UIRoot* root = mgr->uiRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->panelRoot(), nullptr);
    ASSERT_NE(root->hideRoot(), nullptr);
    EXPECT_FALSE(root->hideRoot()->sceneObject()->activeOwn());
    EXPECT_NE(root->uiCamera(), nullptr);
    EXPECT_NE(root->rootCanvas(), nullptr);

    engine.AdvanceSeconds(1);
    FloatMessage::S().ShowMsg("loaded");
    engine.RunFrames(2);
    auto* panel = dynamic_cast<FloatMessagePanel*>(mgr->FindPanel(EngineUI::FloatMessagePanel));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->animItemCount(), 1);
    EXPECT_TRUE(panel->transform()->IsChildOf(root->panelRoot()));
    EXPECT_EQ(log.Count("Error:UIRoot Is Null."), 0);

    // The table and the prefix are static, so they would otherwise carry over into later tests of
    // the same process.
    UIDataTable::Clear();
    PanelData::PREFIX_PATH.clear();
}

} // namespace
} // namespace Ostrel
