// The UI shortcuts on stand-in elements that have the same property pairs
// as the UI library's images, texts, canvas groups and rect transforms.
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/tween/UiTweens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Engine::Color;
using Engine::Tween;
using Engine::Vector2;
namespace Tweens = Engine::Tweens;

// Shares no base with the real image except Component. The shortcuts accept it because they work
// on the matching getter and setter names, so these must keep the same spelling and overload form.
class FakeImage : public Engine::Component {
public:
    Color color() const { return m_Color; }
    void color(Color c) { m_Color = c; }
    float fillAmount() const { return m_Fill; }
    // Clamps to the range 0 to 1: 1.2 is stored as 1 and -0.5 as 0.
    void fillAmount(float f) { m_Fill = f < 0 ? 0 : (f > 1 ? 1 : f); }
    Color m_Color{1, 1, 1, 1};
    float m_Fill = 0;
};

class FakeGroup : public Engine::Component {
public:
    float alpha() const { return m_Alpha; }
    void alpha(float a) { m_Alpha = a; }
    float m_Alpha = 1;
};

class FakeLabel : public Engine::Component {
public:
    const std::string& text() const { return m_Text; }
    // Records each write, even one that repeats the current text, so a test can count how often a
    // tween calls the setter.
    void text(const std::string& t) { m_Text = t; m_Shown.push_back(t); }
    Color color() const { return m_Color; }
    void color(Color c) { m_Color = c; }
    // Starts with some text, so that emptying the label is a visible change. This value is not in
    // the history, as it does not pass through the setter.
    std::string m_Text = "old";
    std::vector<std::string> m_Shown;
    Color m_Color{0, 0, 0, 1};
};

class FakeRect : public Engine::Component {
public:
    Vector2 anchoredPosition() const { return m_Pos; }
    void anchoredPosition(Vector2 v) { m_Pos = v; }
    Vector2 sizeDelta() const { return m_Size; }
    void sizeDelta(Vector2 v) { m_Size = v; }
    Vector2 m_Pos{0, 0};
    Vector2 m_Size{100, 50};
};

class UiTweensTest : public ::testing::Test {
protected:
    void SetUp() override { m_Go = Engine::SceneObject::Create("panel"); }

    Engine::EngineTestScope m_Engine;
    Engine::SceneObject* m_Go = nullptr;
};

// The colours are given uneven channel values, so a fade that rewrote red, green or blue would be
// noticed.
TEST_F(UiTweensTest, FadesTouchOnlyTheAlpha) {
    auto* image = m_Go->AddComponent<FakeImage>();
    auto* group = m_Go->AddComponent<FakeGroup>();
    auto* label = m_Go->AddComponent<FakeLabel>();
    image->m_Color = Color{0.2f, 0.4f, 0.6f, 0.0f};
    // The linear ease is what makes the midpoint check possible: alpha goes from 0 to 1 in 30
    // frames, so after 15 it is 0.5. The other two fades are checked only at their end.
    Tweens::Fade(image, 1.0f, 0.5f).SetEase(Engine::Ease::Linear);
    Tweens::Fade(group, 0.0f, 0.5f);
    Tweens::Fade(label, 0.5f, 0.5f);
    m_Engine.RunFrames(15);
    EXPECT_NEAR(image->m_Color.a, 0.5f, 1e-3f);
    m_Engine.RunFrames(15);
    EXPECT_EQ(image->m_Color.a, 1.0f);
    EXPECT_EQ(image->m_Color.r, 0.2f);
    EXPECT_EQ(image->m_Color.b, 0.6f);
    EXPECT_EQ(group->m_Alpha, 0.0f);
    EXPECT_EQ(label->m_Color.a, 0.5f);
    EXPECT_EQ(label->m_Color.g, 0.0f);
}

// Colour and fill run on the same image at once and must both arrive. The ends are compared
// exactly, so a tween has to land on its target value and not merely near it.
TEST_F(UiTweensTest, ColourFillAndSize) {
    auto* image = m_Go->AddComponent<FakeImage>();
    auto* rect = m_Go->AddComponent<FakeRect>();
    Tweens::ColorTo(image, Color{0.0f, 0.5f, 0.0f, 0.5f}, 0.4f);
    Tweens::FillAmount(image, 0.6f, 0.4f);
    Tweens::SizeDelta(rect, Vector2{200, 80}, 0.4f);
    m_Engine.AdvanceSeconds(0.4);
    EXPECT_EQ(image->m_Color.r, 0.0f);
    EXPECT_EQ(image->m_Color.g, 0.5f);
    EXPECT_EQ(image->m_Color.a, 0.5f);
    EXPECT_EQ(image->m_Fill, 0.6f);
    EXPECT_EQ(rect->m_Size.x, 200.0f);
    EXPECT_EQ(rect->m_Size.y, 80.0f);
}

TEST_F(UiTweensTest, TextRevealClearsThenShowsGrowingPrefixes) {
    // 10 characters at 0.05 s a character: 0.5 s.
    auto* label = m_Go->AddComponent<FakeLabel>();
    const std::string text = "0123456789";
    bool done = false;
    label->m_Shown.clear();
    Tween t = Tweens::TextReveal(label, text, 0.05f * 10).SetEase(Engine::Ease::Linear).OnComplete([&] { done = true; });
    // The duration is a product of floats, so it is compared with a float tolerance.
    EXPECT_FLOAT_EQ(t.Duration(), 0.5f);
    EXPECT_EQ(label->m_Text, ""); // emptied at once
    m_Engine.RunFrames(1);
    ASSERT_FALSE(label->m_Shown.empty());
    EXPECT_EQ(label->m_Shown.front(), "");
    m_Engine.RunFrames(29);
    EXPECT_TRUE(done);
    EXPECT_EQ(label->m_Text, text);
    // The reveal lasts 30 frames but writes 12 times: two empty texts and ten prefixes. A frame in
    // which the prefix has not grown must therefore skip the setter.
    EXPECT_EQ(label->m_Shown.size(), 12u); // "" at once and at the start, then one more character each time
    // Completing at once shows the whole text.
    label->m_Shown.clear();
    Tween u = Tweens::TextReveal(label, "abc", 3.0f);
    m_Engine.RunFrames(1);
    // One frame into a 3 s reveal almost nothing is shown, so the full text can only come from
    // Complete.
    u.Complete();
    EXPECT_EQ(label->m_Text, "abc");
}

TEST_F(UiTweensTest, AnchoredMovesPunchesAndShakes) {
    auto* rect = m_Go->AddComponent<FakeRect>();
    rect->m_Pos = Vector2{10, 20};
    // Both tweens drive the same position, so each must write just its own axis. X finishes at 0.5
    // s and has to stay at -1000 while Y goes on to 1 s.
    Tweens::AnchorMoveAxis(rect, Engine::Axis::Y, 250.0f, 1.0f);
    Tweens::AnchorMoveAxis(rect, Engine::Axis::X, -1000.0f, 0.5f);
    m_Engine.AdvanceSeconds(1.0);
    EXPECT_EQ(rect->m_Pos.x, -1000.0f);
    EXPECT_EQ(rect->m_Pos.y, 250.0f);
    Engine::LogSink::SetTerminalEnabled(false); // the warning is expected
    // An anchored position has no Z, so the call logs a warning and returns a tween that is not
    // active.
    EXPECT_FALSE(Tweens::AnchorMoveAxis(rect, Engine::Axis::Z, 1.0f, 1.0f).IsActive());
    Engine::LogSink::SetTerminalEnabled(true);

    // A chest shake: 0.5 s, strength 5, 10 vibrations, randomness 90, whole units.
    std::vector<Vector2> seen;
    // The position is sampled on each update of the shake. The rest position (-1000, 250) is
    // whole, so whole-unit offsets must give whole samples.
    Tweens::ShakeAnchor(rect, 0.5f, 5.0f, 10, 90.0f, true).OnUpdate([&] { seen.push_back(rect->m_Pos); });
    m_Engine.AdvanceSeconds(0.5);
    ASSERT_FALSE(seen.empty());
    bool moved = false;
    for (const Vector2& v : seen) {
        EXPECT_EQ(v.x, std::round(v.x));
        EXPECT_EQ(v.y, std::round(v.y));
        // Without this a shake that never moved the element would pass the rounding checks too.
        moved = moved || v.x != -1000.0f;
    }
    EXPECT_TRUE(moved);
    // A shake must end exactly where it began, and so must the punch below, or repeated effects
    // would make the element drift.
    EXPECT_EQ(rect->m_Pos.x, -1000.0f);
    EXPECT_EQ(rect->m_Pos.y, 250.0f);

    Tweens::PunchAnchor(rect, Vector2{0, 30}, 0.3f);
    m_Engine.AdvanceSeconds(0.3);
    EXPECT_EQ(rect->m_Pos.y, 250.0f);
}

// Destroying the target ends its tween without calling the completion callback, so code that waits
// for completion is not told.
TEST_F(UiTweensTest, AnElementDestroyedMidFadeIsLeftAlone) {
    auto* image = m_Go->AddComponent<FakeImage>();
    int completed = 0;
    Tween t = Tweens::Fade(image, 0.0f, 1.0f).OnComplete([&] { ++completed; });
    EXPECT_TRUE(Engine::TweenManager::Main().IsTweening(image));
    m_Engine.RunFrames(10);
    // Only the component is destroyed, ten frames into a 60 frame fade; the object that held it
    // stays.
    Engine::Object::DestroyImmediate(image);
    m_Engine.RunFrames(60);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completed, 0);
    // The null pointer needs a type, because the shortcut deduces the element type from its
    // argument. A null target gives an inactive tween and a warning.
    FakeImage* none = nullptr;
    Engine::LogSink::SetTerminalEnabled(false); // the warning is expected
    EXPECT_FALSE(Tweens::Fade(none, 1.0f, 1.0f).IsActive());
    Engine::LogSink::SetTerminalEnabled(true);
}

} // namespace
