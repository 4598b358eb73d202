/*
 * Sends texts through FloatMessage and steps a simulated clock frame by frame to see when the
 * panel opens, which texts wait and in what order they appear. A text is shown at once if the send
 * interval has passed since the last one; otherwise it waits in the panel, and the newest waiting
 * text goes first. The fixture sets the clock, resolution, template and panel data before any
 * message is sent.
 */
#include "framework/ui/FloatMessage.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "tests/framework/ui/ui_test_support.h"

namespace Ostrel::testing {
namespace {

// The framework's float-message template, with a send interval that the
// test clock (1/16 s frames) meets exactly.
std::shared_ptr<Engine::TemplateAsset> FloatTemplate() {
    // If the file cannot be read the text is empty and the JSON parse throws, so the fixture fails
    // instead of getting a null template.
    std::ifstream in(std::string(CORBELL_SOURCE_DIR) + "/Resources/UI/Panels/Common/FloatMessagePanel1.prefab.json");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json file = nlohmann::json::parse(text.str());
    for (auto& component : file["objects"][0]["components"]) {
        if (component["class"] == "FloatMessagePanel") component["fields"]["m_SendOffsetTime"] = 0.125;
    }
    auto tree = Engine::ObjectTree::Parse(file.dump(), "FloatMessagePanel1.prefab.json", nullptr);
    return tree ? std::make_shared<Engine::TemplateAsset>(tree) : nullptr;
}

class FloatMessageTest : public UITest {
protected:
    // Sixteen frames make one second, and 1/16 and 0.125 are exact in binary, so times can be
    // compared for equality.
    static constexpr double kStep = 1.0 / 16.0;

    FloatMessageTest() {
        Engine::Clock::UseSimulated(kStep);
        Engine::Screen::SetResolution(1080, 1920);
        auto tpl = FloatTemplate();
        EXPECT_NE(tpl, nullptr);
        m_Templates.Put("Common/FloatMessagePanel1", tpl);
        UIDataTable::AddPanelData(EngineUI::FloatMessagePanel, "FloatMessagePanel", "Common/FloatMessagePanel1", true, 1);
        Frame(16);  // one second since start-up, well past the first interval
    }

    // Shows a first text and waits past the interval, so the panel is open.
    void Warm() {
        FloatMessage::S().ShowMsg("warm");
        // Four frames are 0.25 s, twice the interval.
        Frame(4);
    }

    FloatMessagePanel* Panel() { return dynamic_cast<FloatMessagePanel*>(m_Mgr->FindPanel(EngineUI::FloatMessagePanel)); }

    // The texts of the items on screen, in the order they started.
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        FloatMessagePanel* panel = Panel();
        if (panel == nullptr) return out;
        Engine::Transform* root = panel->transform()->Find("Root");
        // Sibling order under Root gives the start order. Inactive children and a child named
        // exactly Item are left out.
        for (int i = 0; i < root->childCount(); ++i) {
            Engine::SceneObject* item = root->GetChild(i)->sceneObject();
            if (!item->activeOwn() || item->name() == "Item") continue;
            out.push_back(item->GetComponentInChildren<Engine::Text>()->text());
        }
        return out;
    }
};

TEST_F(FloatMessageTest, TextsOfOneFrameShowFirstThenNewestFirst) {
    Warm();
    FloatMessage::S().ShowMsg("A");
    FloatMessage::S().ShowMsg("B");
    FloatMessage::S().ShowMsg("C");
    // A goes out at once while B and C wait. Each waiting text needs three frames, so C starts at
    // the third and B at the sixth, within these eight.
    Frame(8);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"warm", "A", "C", "B"}));
    EXPECT_EQ(Panel()->animItemCount(), 4);
}

TEST_F(FloatMessageTest, AMessageInsideTheIntervalWaitsAndOneAtExactlyTheIntervalToo) {
    Warm();
    FloatMessage::S().ShowMsg("first");
    Frame();
    FloatMessage::S().ShowMsg("second");  // 1/16 s later: waits
    EXPECT_EQ(Panel()->waitingCount(), 1);
    Frame();  // now exactly 0.125 s after the first: still waits
    // Equality is not enough: the wait ends only when more than 0.125 s has passed, here at the
    // third frame, 0.1875 s.
    EXPECT_EQ(Panel()->waitingCount(), 1);
    Frame();
    EXPECT_EQ(Panel()->waitingCount(), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"warm", "first", "second"}));
}

TEST_F(FloatMessageTest, PanelClosesWhenIdleAndTheNextMessageReusesIt) {
    FloatMessage::S().ShowMsg("hello");
    Frame();
    FloatMessagePanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    Engine::Handle<FloatMessagePanel> handle = panel;
    SceneObjectPool* pool = panel->sceneObjectPool();
    // 34 frames are 2.125 s, just past the item's whole life.
    Frame(16 * 2 + 2);  // 1 s moving, 1 s fading
    EXPECT_EQ(Panel(), nullptr);
    // The closed panel is cached, not destroyed, so the next message must get the same object with
    // the same pool.
    ASSERT_TRUE(handle);
    EXPECT_FALSE(handle->isOpen());
    EXPECT_EQ(m_Mgr->GetCachedPanelCount(), 1);

    FloatMessage::S().ShowMsg("again");
    Frame();
    EXPECT_EQ(Panel(), handle.Get());
    EXPECT_EQ(handle->sceneObjectPool(), pool);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"again"}));
}

TEST_F(FloatMessageTest, NullTextOpensThePanelWhichClosesAgainAtOnce) {
    // A missing text still opens the panel, but nothing is queued to keep it open.
    FloatMessage::S().ShowMsg(std::nullopt);
    Frame();
    EXPECT_EQ(m_Mgr->GetPanelCount(), 1);
    Frame(2);
    EXPECT_EQ(m_Mgr->GetPanelCount(), 0);
    EXPECT_EQ(m_Mgr->GetCachedPanelCount(), 1);
}

TEST_F(FloatMessageTest, SecondMessageBeforeTheFirstOpenKeepsItsPoolAndWaitingMessages) {
    FloatMessage::S().ShowMsg("one");    // opens the panel; shown once it is open
    FloatMessage::S().ShowMsg("two");    // the panel exists but has not opened: shown at once
    FloatMessage::S().ShowMsg("three");  // inside the interval: waits
    FloatMessagePanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isInit());
    SceneObjectPool* pool = panel->sceneObjectPool();
    // This is "three".
    EXPECT_EQ(panel->waitingCount(), 1);
    Frame();  // first open: the creation hook must not start over
    EXPECT_EQ(panel->sceneObjectPool(), pool);
    // Opening delivers "one", but "two" was shown too recently, so it joins "three" in waiting.
    // Having arrived last, it is shown before "three".
    EXPECT_EQ(panel->waitingCount(), 2);
    Frame(6);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"two", "one", "three"}));
}

TEST_F(FloatMessageTest, ItemSizeFollowsTheScreenShape) {
    struct Case {
        int width, height;
        Engine::Vector2 size;
    };
    // The item takes the full screen width in both cases. Its height is 0.1 of the width for 2000
    // and 0.21 for 1080, so it is no fixed share of the width.
    for (const Case& c : {Case{2000, 1000, {2000, 200}}, Case{1080, 1920, {1080, 226.8f}}}) {
        Engine::Screen::SetResolution(c.width, c.height);
        FloatMessage::S().ShowMsg("sized");
        Frame(4);
        Engine::Transform* root = Panel()->transform()->Find("Root");
        // The last child is the newest item; one sized for the earlier resolution may still be on
        // screen.
        auto* rect = root->GetChild(root->childCount() - 1)->GetComponent<Engine::RectTransform>();
        EXPECT_NEAR(rect->sizeDelta().x, c.size.x, 1e-3);
        EXPECT_NEAR(rect->sizeDelta().y, c.size.y, 1e-3);
    }
}

TEST_F(FloatMessageTest, LightMessageIsUnregisteredAndShowsNothing) {
    FloatMessage::S().ShowLightMsg("lost");
    Frame();
    // No panel data exists for this id, so opening fails with a log line and no panel appears.
    EXPECT_EQ(m_Log.Count("Failed to OpenPanel, Not Find UIData for UIID:100002"), 1);
    EXPECT_EQ(m_Mgr->GetPanelCount(), 0);
}

} // namespace
} // namespace Ostrel::testing
