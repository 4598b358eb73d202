/*
 * Exercises a button that repeats while held, a fill bar with a moving head and a text, a sprite
 * lookup by name and the panel root's backdrop. Each test builds its scene objects in code inside
 * an engine scope, calls the component directly and reads the result back from the engine objects.
 * For the held button the engine's clock is moved by hand, and the times at which its action fired
 * are compared.
 */
#include "game/core/widgets/ButtonClickStay.h"
#include "game/core/widgets/ImageSlider.h"
#include "game/core/assets/SpriteLoader.h"

#include "game_test_support.h"
#include "platform/assets/Sprite.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace Corbell::Game;
using Corbell::Game::testing::GameLogCapture;

// Members are built in the order declared, so the engine scope must stay first, and the button is
// on the object before the hold component joins it.
struct ButtonClickStayTest : ::testing::Test {
    Engine::EngineTestScope engine{0.05};
    Engine::SceneObject* go = Engine::SceneObject::Create("Hold");
    Engine::Button* button = go->AddComponent<Engine::Button>();
    ButtonClickStay* stay = go->AddComponent<ButtonClickStay>();
    std::vector<double> fired;
    Engine::PointerEventData e;

    ButtonClickStayTest() {
        stay->clickAction = [this] { fired.push_back(Engine::Time::time()); };
        engine.RunFrames(1);
    }
    // Gives the firing times relative to a press, rounded to hundredths so that sums of frame
    // steps compare equal to the plain literals in the tests.
    std::vector<double> Relative(double start) const {
        std::vector<double> out;
        for (double t : fired) out.push_back(std::round((t - start) * 100) / 100);
        return out;
    }
};

TEST_F(ButtonClickStayTest, HeldButtonSpeedsUpToATenthOfASecond) {
    const double start = Engine::Time::time();
    stay->OnPointerDown(e);
    engine.AdvanceSeconds(1.5);
    // The action fires at the press, then after waits of 0.7, 0.45, 0.2 and 0.1 seconds: each wait
    // is 0.25 shorter until it stops at 0.1. The next firing would fall at 1.55, after the 1.5
    // seconds played here.
    EXPECT_EQ(Relative(start), (std::vector<double>{0, 0.7, 1.15, 1.35, 1.45}));
    stay->OnPointerUp(e);
    // Releasing restores the first wait and ends the loop, so the half second that follows adds
    // nothing to the five firings.
    EXPECT_FLOAT_EQ(stay->interval, ButtonClickStay::kStartInterval);
    engine.AdvanceSeconds(0.5);
    EXPECT_EQ(fired.size(), 5u);
}

TEST_F(ButtonClickStayTest, HeldAgainDuringTheFirstWaitRunsOneLoop) {
    const double start = Engine::Time::time();
    stay->OnPointerDown(e);
    engine.AdvanceSeconds(0.2);
    stay->OnPointerUp(e);
    engine.AdvanceSeconds(0.2);
    stay->OnPointerDown(e); // at 0.4, while the first press still waits for 0.7
    engine.AdvanceSeconds(1.2);
    // The second press starts over from 0.4: 0.4 + 0.7 = 1.1, then 1.1 + 0.45 = 1.55. A firing at
    // 0.7 would mean that the first press's loop was still alive.
    EXPECT_EQ(Relative(start), (std::vector<double>{0, 0.4, 1.1, 1.55})) << "the second press's own steps";
}

TEST_F(ButtonClickStayTest, StopsWhenNotInteractableAndRestartsFromTheStart) {
    stay->OnPointerDown(e);
    engine.AdvanceSeconds(0.5);
    button->interactable(false);
    engine.AdvanceSeconds(1.0);
    EXPECT_EQ(fired.size(), 1u);  // at 0; the step at 0.7 ends the loop
    stay->OnPointerUp(e);
    stay->OnPointerDown(e);  // not interactable: nothing
    engine.AdvanceSeconds(0.5);
    EXPECT_EQ(fired.size(), 1u);
    button->interactable(true);
    fired.clear();
    const double start = Engine::Time::time();
    stay->OnPointerDown(e);
    engine.AdvanceSeconds(0.8);
    // The full 0.7 wait applies again, so no shortened wait is carried over from the earlier hold.
    EXPECT_EQ(Relative(start), (std::vector<double>{0, 0.7}));
}

struct ImageSliderTest : ::testing::Test {
    Engine::EngineTestScope engine;
    ImageSlider* slider = nullptr;
    Engine::Image* bar = nullptr;
    Engine::RectTransform* head = nullptr;
    Engine::Text* text = nullptr;

    ImageSliderTest() {
        auto* root = Engine::SceneObject::Create("Slider");
        slider = root->AddComponent<ImageSlider>();
        auto* barGo = Engine::SceneObject::Create("Bar");
        barGo->AddComponent<Engine::RectTransform>();
        barGo->transform()->SetParent(root->transform());
        bar = barGo->AddComponent<Engine::Image>();
        // The width of 200 sets the head's travel: a fill of 0.3 puts the head at 0.3 * 200 = 60.
        bar->rectTransform()->sizeDelta({200, 20});
        auto* headGo = Engine::SceneObject::Create("Head");
        head = headGo->AddComponent<Engine::RectTransform>();
        auto* textGo = Engine::SceneObject::Create("Text");
        textGo->AddComponent<Engine::RectTransform>();
        text = textGo->AddComponent<Engine::Text>();
        slider->m_SliderImg = bar;
        slider->m_SliderHead = head;
        slider->m_SliderText = text;
    }
};

TEST_F(ImageSliderTest, Table) {
    struct Row {
        float cur, max;
        const char* text;
        float fill, headX;
    };
    // Whole numbers print without decimals and 2.5 keeps its own. A maximum of 0 must give an
    // empty bar with the head at 0 rather than the result of a division, while the text still
    // shows "4/0".
    const Row rows[] = {
        {3, 10, "3/10", 0.3f, 60},
        {2.5f, 10, "2.5/10", 0.25f, 50},
        {0, 10, "0/10", 0, 0},
        {10, 10, "10/10", 1, 200},
        {4, 0, "4/0", 0, 0},
    };
    for (const Row& r : rows) {
        slider->Set(r.cur, r.max);
        EXPECT_EQ(text->text(), r.text);
        EXPECT_NEAR(bar->fillAmount(), r.fill, 1e-5) << r.text;
        EXPECT_NEAR(head->anchoredPosition().x, r.headX, 1e-3) << r.text;
        EXPECT_EQ(head->anchoredPosition().y, 0) << r.text;
    }
}

TEST(SpriteLoaderTest, MissingNameIsNullReportedByTheResourceLayer) {
    Engine::EngineTestScope engine;
    GameLogCapture log;
    SpriteLoader& loader = SpriteLoader::ResetInstance();
    EXPECT_EQ(loader.GetSpriteByName("NoSuchPicture"), nullptr);
    EXPECT_GE(log.Count("Failed to Load Res:NoSuchPicture"), 1);  // the resource layer reports it
    // The loader adds no message of its own, so a missing picture is reported by one layer only.
    EXPECT_EQ(log.Count("SpriteLoader"), 0);
}

} // namespace

#include "game/core/base/PanelRoot.h"

namespace {

TEST(PanelRootTest, HidesTheBackdropWhenCreated) {
    Engine::EngineTestScope engine;
    auto* panel = Engine::SceneObject::Create("Panel");
    auto* bg = Engine::SceneObject::Create("Bg");
    bg->transform()->SetParent(panel->transform());
    // The panel is switched off first so that the component's start-up code waits until
    // SetActive(true), which leaves time to assign the backdrop. On an active panel that code
    // would run inside AddComponent, before the field is set.
    panel->SetActive(false);
    panel->AddComponent<Corbell::Game::PanelRoot>()->m_ObjMaskBg = bg;
    EXPECT_TRUE(bg->activeOwn());
    panel->SetActive(true);
    EXPECT_FALSE(bg->activeOwn());
    auto* bare = Engine::SceneObject::Create("Bare");
    // This object is active and no backdrop is assigned, so start-up has to cope with an empty
    // field.
    EXPECT_NO_THROW(bare->AddComponent<Corbell::Game::PanelRoot>());
}

} // namespace
