// The framework panels' templates carry their own classes.
#include <gtest/gtest.h>

#include "framework/ui/panels/MsgBox.h"
#include "framework/ui/panels/SimplePanels.h"
#include "framework/ui/panels/Transition.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "tests/framework/ui/panels_test_support.h"

namespace Ostrel::testing {
namespace {

// For a panel class T, one panel in the whole tree plus a T on the root means that the root's
// panel is the one. A template that cannot be read or instantiated gives false, so the caller's
// expectation fails instead of the process crashing.
template <class T>
bool RootCarries(const std::string& name) {
    auto tpl = CommonTemplate(name);
    if (!tpl) return false;
    Engine::SceneObject* go = tpl->Instantiate(nullptr, false);
    if (go == nullptr) return false;
    return go->GetComponentsInChildren<AbstractPanel>(true).size() == 1 && go->GetComponent<T>() != nullptr;
}

TEST(PanelTemplates, EachCarriesItsPanelClassOnItsRoot) {
    // The engine scope must be alive while templates are instantiated, and it covers all the
    // checks below.
    Engine::EngineTestScope engine;
    EXPECT_TRUE(RootCarries<MsgBoxPanel>("MsgBoxPanel"));
    EXPECT_TRUE(RootCarries<MaskPanel>("MaskPanel"));
    EXPECT_TRUE(RootCarries<ExitPanel>("ExitPanel"));
    EXPECT_TRUE(RootCarries<UIParticalPanel>("UIParticalPanel"));
    EXPECT_TRUE(RootCarries<LuaPanel>("LuaPanel"));
    EXPECT_TRUE(RootCarries<ColorFadeTransition>("ColorFadeTransition"));
    EXPECT_TRUE(RootCarries<TransitionPanel>("TransitionPanel"));
}

TEST(PanelTemplates, ReferencesPointIntoTheirOwnTree) {
    Engine::EngineTestScope engine;
    Engine::SceneObject* box = CommonTemplate("MsgBoxPanel")->Instantiate(nullptr, false);
    auto* panel = box->GetComponent<MsgBoxPanel>();
    ASSERT_NE(panel, nullptr);
    // Collected as plain components so that texts and buttons go through one loop. A reference
    // left empty, or one pointing to an object outside this instance, fails here.
    for (Engine::Component* c : std::vector<Engine::Component*>{panel->titleText(), panel->contextText(), panel->okButton(),
                                                                panel->cancelButton(), panel->centerButton(),
                                                                panel->okButtonText(), panel->cancelButtonText(),
                                                                panel->centerButtonText()}) {
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->transform()->IsChildOf(box->transform()));
    }
    Engine::SceneObject* fade = CommonTemplate("ColorFadeTransition")->Instantiate(nullptr, false);
    auto* transition = fade->GetComponent<ColorFadeTransition>();
    ASSERT_NE(transition->fadeImage(), nullptr);
    EXPECT_TRUE(transition->fadeImage()->transform()->IsChildOf(fade->transform()));
    // The fade image starts fully transparent, so covering can raise its alpha from 0 without a
    // jump.
    EXPECT_FLOAT_EQ(transition->fadeImage()->color().a, 0.0f);
}

} // namespace
} // namespace Ostrel::testing
