/*
 * Checks the animation helpers against a running engine: scale tweens, skeleton and animator
 * control, sprites equipped onto a skeleton, and shader rebinding. Most skeleton tests share the
 * Corbie definition and move the engine's clock by hand, then compare scales, tracks or slot
 * pictures with worked values. The equip path goes from a sprite through a custom skin, which is
 * either worn directly or repacked into one atlas that the skeleton then draws from. Components do
 * their setup in the first frame after they are added, so tests set their fields before running
 * it. Developer keys are sent as scripted input and depend on the app mode.
 */
#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "framework/foundation/app/AppConfig.h"
#include "framework/resources/ResLoader.h"
#include "framework/resources/ResMgr.h"
#include "game/core/assets/SpriteLoader.h"
#include "game/core/base/GameExtensions.h"
#include "game/core/anim/Equip.h"
#include "game/core/anim/SkeletonHelpers.h"
#include "game/core/anim/TweenAnimExtern.h"
#include "platform/assets/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/input/InputScript.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

// The body picture check without repacking compares pointers with a second load, so repeated loads
// have to give the same shared definition.
std::shared_ptr<Engine::SkeletonDefinition> Corbie() {
    return Engine::Resources::Default().Load<Engine::SkeletonDefinition>("Skeletons/Corbie");
}

// The object stays inactive until the definition is set, so the skeleton has its data by the time
// it becomes active. The returned pointer belongs to the scene object.
Engine::UISkeleton* UIBird(const char* name = "Bird") {
    auto* go = Engine::SceneObject::Create(name);
    go->SetActive(false);
    auto* s = go->AddComponent<Engine::UISkeleton>();
    s->definition(Corbie());
    go->SetActive(true);
    return s;
}

// One colour fills the whole texture and the sprite covers all of it, so a test may sample any
// pixel of it and can tell its size from w and h.
std::shared_ptr<Engine::Sprite> SolidSprite(int w, int h, Engine::Color32 c) {
    auto tex = std::make_shared<Engine::Texture2D>(w, h, "solid");
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) tex->SetPixel32(x, y, c);
    return Engine::Sprite::Create(tex, Engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)));
}

// ---- TweenAnimExtern --------------------------------------------------------------------------

TEST(TweenAnimExtern, AChainOfScalesAfterItsDelay) {
    GameStartScope scope;
    auto* t = Engine::SceneObject::Create("Box")->transform();
    // The delay is 0.5 s and each listed scale then takes 0.25 s, starting from the scale reached
    // before it.
    TweenAnimExtern::PlayScaleAnimQuence(t, 0.5f, 0.25f, {2.0f, 0.5f});
    struct Step {
        double at; // seconds since the start
        float scale;
    };
    // Linear: 1 -> 2 over 0.5..0.75, 2 -> 0.5 over 0.75..1.0.
    double now = 0;
    for (Step s : {Step{0.4, 1.0f}, Step{0.625, 1.5f}, Step{0.75, 2.0f}, Step{0.875, 1.25f}, Step{1.2, 0.5f}}) {
        // The table holds times since the start while the engine takes a step, so the difference
        // is advanced: 0.4 first, then 0.225. At 0.625 the first leg is half done, 1.5; at 0.875
        // the second is half way from 2 to 0.5, 1.25.
        scope.engine().AdvanceSeconds(s.at - now);
        now = s.at;
        EXPECT_NEAR(t->localScale().x, s.scale, 0.04f) << s.at;
        EXPECT_NEAR(t->localScale().y, s.scale, 0.04f) << s.at;
    }
}

TEST(TweenAnimExtern, BreathingPulsesBetweenItsBoundsAHundredTimes) {
    GameStartScope scope;
    auto* t = Engine::SceneObject::Create("Heart")->transform();
    Engine::Sequence s = TweenAnimExtern::DoScaleBreathe(t, 0.1f, 0.5f, false);
    // A pulse has two steps of 0.5 s, so a hundred pulses last 100 s.
    EXPECT_NEAR(s.Duration(true), 100.0f, 1e-3);
    scope.engine().AdvanceSeconds(0.5);
    EXPECT_NEAR(t->localScale().x, 1.1f, 0.01f);
    scope.engine().AdvanceSeconds(0.49); // near the end of the first pulse
    EXPECT_NEAR(t->localScale().x, 0.9f, 0.01f);
    scope.engine().AdvanceSeconds(0.26); // each pulse starts again from the first step
    // The clock is at 0.5 + 0.49 + 0.26 = 1.25 s, half way through the rise of the second pulse.
    // Rising from 1 to 1.1 gives a value between the two; going on from 0.9 would only be near 1.0
    // by now.
    EXPECT_GT(t->localScale().x, 1.0f);
    EXPECT_LT(t->localScale().x, 1.1f);
    // This brings the clock to 100.25 s, past the last pulse, which leaves the scale at its lower
    // bound and not at the original 1.
    scope.engine().AdvanceSeconds(99.0);
    EXPECT_NEAR(t->localScale().x, 0.9f, 0.01f);
    EXPECT_FALSE(s.IsPlaying());

    // The breathing is over, so nothing else writes the scale while this tween runs. Its handle is
    // not needed to keep it going.
    [[maybe_unused]] Engine::Tween one = TweenAnimExtern::DoScale(t, {2, 3, 1}, 0.2f);
    scope.engine().AdvanceSeconds(0.3);
    EXPECT_NEAR(t->localScale().y, 3.0f, 1e-3);
}

// ---- skeleton helpers ------------------------------------------------------------------------

TEST(SkeletonHelper, ALoopingAnimationCallsBackAtTheEndOfEveryLoop) {
    GameStartScope scope;
    Engine::UISkeleton* bird = UIBird();
    int calls = 0;
    ASSERT_TRUE(SkeletonHelper::PlayAnim(bird, "idle", true, [&] { ++calls; }));
    // Three calls in 3.5 s mean the loop lasts more than 0.875 s and at most about 1.17 s; a much
    // shorter or longer idle clip would change the expected count.
    scope.engine().AdvanceSeconds(3.5);
    EXPECT_EQ(calls, 3);
    calls = 0;
    // Starting a new animation also replaces the old callback: both lambdas raise the same
    // counter, so a leftover idle callback could push it past 1.
    ASSERT_TRUE(SkeletonHelper::PlayAnim(bird, "blink", false, [&] { ++calls; }));
    scope.engine().AdvanceSeconds(1.0);
    EXPECT_EQ(calls, 1);
    GameLogCapture log;
    // An unknown name and a null skeleton are both answered with false, and an empty callback is
    // accepted.
    EXPECT_FALSE(SkeletonHelper::PlayAnim(bird, "dance", true, {}));
    EXPECT_FALSE(SkeletonHelper::PlayAnim(nullptr, "idle", true, {}));
    EXPECT_EQ(log.Count("no animation \"dance\""), 1);
}

TEST(AnimController, TwoDPlaysOnTrackZeroAndThreeDFiresNothingForThePlayingState) {
    GameStartScope scope;
    auto* go = Engine::SceneObject::Create("Bird");
    go->SetActive(false);
    auto* skeleton = go->AddComponent<Engine::SceneSkeleton>();
    skeleton->definition(Corbie());
    // The object is never activated in this test, so the skeleton has to be built by the
    // controller's constructor; the tracks read below exist only after that.
    AnimController2D two(skeleton); // builds it
    ASSERT_TRUE(skeleton->built());
    two.PlayAnim("blink", false);
    ASSERT_TRUE(skeleton->tracks()->GetCurrent(0));
    EXPECT_EQ(skeleton->tracks()->GetCurrent(0)->clipName(), "blink");
    two.PlayAnim(3, true); // does nothing
    EXPECT_EQ(skeleton->tracks()->GetCurrent(0)->clipName(), "blink");

    auto* animator = Engine::SceneObject::Create("Hero")->AddComponent<Engine::Animator>();
    for (const char* n : {"Idle", "Run"}) {
        auto clip = std::make_shared<Engine::AnimationClip>(n, 2.0f);
        clip->loop = true;
        animator->AddState(clip, 0);
    }
    AnimController3D three(animator);
    EXPECT_EQ(three.Animator(), animator);
    three.PlayAnim("Idle", false);
    scope.engine().AdvanceSeconds(0.5);
    // Half a second into a 2 s clip is about 0.25 in normalized time. A restart would set it back
    // to 0, which the comparison after the second call would show.
    float before = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    three.PlayAnim("Idle", false); // already playing: not restarted
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, before);
    three.PlayAnim("Run", false);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Run");
    // A controller without an animator must take the call and do nothing; returning without a
    // crash is the whole check.
    AnimController3D none(nullptr);
    none.PlayAnim("Run", false);
}

TEST(GameExtensions, LoadSpinAnimSkeletonGivesTheSkeletonItsDataAndRebuildsIt) {
    GameStartScope scope;
    GameLogCapture log;
    // Unlike the birds made by UIBird, this object is active before it has a definition, so the
    // helper must build the skeleton itself after setting the data.
    auto* skeleton = Engine::SceneObject::Create("Bird")->AddComponent<Engine::SceneSkeleton>();
    Ostrel::ResLoader* loader = Ostrel::ResLoader::Allocate("spin", nullptr);
    GameExtensions::LoadSpinAnimSkeleton(skeleton, loader, "Resources/Skeletons/Corbie");
    ASSERT_TRUE(skeleton->built());
    // Finding a slot of the bird shows that the built pose comes from the loaded data.
    EXPECT_GE(skeleton->pose()->SlotIndexOf("beak"), 0);
    // Another kind of asset: no data, nothing built.
    GameExtensions::LoadSpinAnimSkeleton(skeleton, loader, "Resources/ColorConfig");
    EXPECT_FALSE(skeleton->built());
    EXPECT_EQ(log.Count("is not skeleton data"), 1);
    // The loader came from Allocate, so the test hands it back, after both loads are done with it.
    loader->Recycle2Cache();
}

// ---- equip ------------------------------------------------------------------------------------

class EquipTest : public ::testing::Test {
protected:
    // Builds the bird and its equip component, leaving the bird in the member that Slot and State
    // read. The fields are filled before the frame runs, because the component's start prepares
    // baseSkin and customSkin from them.
    SkeletonGraphicAttachmentEquip* MakeEquip(bool repack) {
        bird = UIBird();
        auto* equip = bird->sceneObject()->AddComponent<SkeletonGraphicAttachmentEquip>();
        // Each row gives an animation name, a slot and a picture name. Both rows aim at the hand;
        // the one without an animation name is the kind the screen test for key Z uses by itself.
        equip->equipDataList = {{"eat", "hand", "m_food_1"}, {"", "hand", "m_food_1"}};
        equip->repack = repack;
        scope.RunFrames(1); // its start
        return equip;
    }
    int Slot(const char* name) const { return bird->pose()->SlotIndexOf(name); }
    // The name must be a slot of the skeleton: the index is cast to an unsigned type, so a
    // negative one would turn into a huge index. MakeEquip or a direct assignment to bird has to
    // come first.
    const Engine::SkeletonPose::SlotState& State(const char* name) const {
        return bird->pose()->slots()[static_cast<size_t>(Slot(name))];
    }

    GameStartScope scope;
    GameLogCapture log;
    // Null until a test makes a bird. The developer key test relies on this to build it only once
    // across its two passes.
    Engine::UISkeleton* bird = nullptr;
};

TEST_F(EquipTest, ASpriteReplacesTheBasePictureAndTheSkinIsRepacked) {
    SkeletonGraphicAttachmentEquip* equip = MakeEquip(true);
    ASSERT_NE(equip->baseSkin, nullptr);
    EXPECT_EQ(equip->customSkin->name(), "custom skin");
    EXPECT_FALSE(State("hand").picture); // the default skin has no food
    auto biscuit = SolidSprite(64, 32, {200, 150, 80, 255});
    equip->EquipNewSprite("eat", biscuit);
    ASSERT_TRUE(State("hand").picture);
    EXPECT_EQ(State("hand").picture->size.x, 64); // the sprite's own size
    ASSERT_NE(equip->runtimeAtlas, nullptr);
    EXPECT_LE(equip->runtimeAtlas->width(), 1024);
    EXPECT_EQ(State("hand").picture->texture, equip->runtimeAtlas);
    // Repacking moves the whole skin, not just the new sprite: the body's picture now reads from
    // the same atlas as the hand, so a single override texture serves them all.
    EXPECT_EQ(State("body").picture->texture, equip->runtimeAtlas);
    EXPECT_EQ(bird->atlasOverride(), equip->runtimeAtlas);
    EXPECT_EQ(bird->pose()->skin()->name(), "repacked skin");
    // The biscuit's pixels are in the atlas where the hand reads them.
    const Engine::Rect& r = State("hand").picture->region;
    // Five pixels in from the region's corner lies inside the 64 by 32 biscuit, which is one solid
    // colour with a red of 200.
    EXPECT_EQ(equip->runtimeAtlas->GetPixel32(static_cast<int>(r.x) + 5, static_cast<int>(r.y) + 5).r, 200);
}

TEST_F(EquipTest, WithoutRepackingTheCustomSkinIsWornAndTheOverrideIsNone) {
    SkeletonGraphicAttachmentEquip* equip = MakeEquip(false);
    equip->EquipNewSprite("eat", SolidSprite(16, 16, {1, 2, 3, 255}));
    EXPECT_EQ(bird->pose()->skin(), equip->customSkin);
    EXPECT_EQ(bird->atlasOverride(), nullptr);
    ASSERT_TRUE(State("hand").picture);
    // The custom skin shares the default skin's picture objects for slots that were not equipped,
    // so the pointers are equal; a repacked skin would hold new pictures here.
    EXPECT_EQ(State("body").picture, Corbie()->defaultSkin()->GetPicture(Slot("body"), "body"));
}

TEST_F(EquipTest, AnUnknownAnimationNameChangesNothingAndAMissingTemplateStillReappliesTheSkins) {
    SkeletonGraphicAttachmentEquip* equip = MakeEquip(true);
    Engine::SkinSetPtr before = bird->pose()->skin();
    // No row is named "sleep", so the call ends with the error line before any skin is touched,
    // and the bird still wears the same skin object.
    equip->EquipNewSprite("sleep", SolidSprite(8, 8, {1, 1, 1, 255}));
    EXPECT_EQ(log.Count("Error, equip data is null"), 1);
    EXPECT_EQ(bird->pose()->skin(), before);
    equip->baseSkinName = "nothing";
    // Cleared together with the name, so the skin found at start cannot serve as the template. The
    // lookup of "nothing" then fails and the custom skin ends up empty, yet it is still repacked
    // and put on.
    equip->baseSkin = nullptr;
    equip->EquipNewSprite("eat", SolidSprite(8, 8, {1, 1, 1, 255}));
    EXPECT_TRUE(equip->customSkin->empty());
    EXPECT_EQ(bird->pose()->skin()->name(), "repacked skin");
}

TEST_F(EquipTest, EquippingTheSameHookTwiceReusesTheCachedPicture) {
    bird = UIBird();
    auto* visual = bird->sceneObject()->AddComponent<EquipVisualComponent>();
    visual->skeletonAnimation = bird;
    visual->templateSkinName = "autumn";
    auto* system = bird->sceneObject()->AddComponent<EquipSystem>();
    system->target = visual;
    system->equippables = {{"hand", "base", "m_food_1", SolidSprite(24, 24, {250, 10, 10, 255})}};
    scope.RunFrames(1);
    EXPECT_EQ(bird->pose()->skin()->name(), "Equips");
    EXPECT_EQ(visual->equipsSkin->size(), Corbie()->FindSkin("autumn")->size()); // a copy of the template skin
    Ostrel::AppConfig::S()->appMode(Ostrel::APP_MODE::DebugMode);
    Engine::InputScript::PressKey(Engine::KeyCode::F); // the developer key equips hook 0
    // Runs the frames the scripted key press still needs and one more, so the component that polls
    // the key has had its update.
    scope.RunFrames(Engine::InputScript::pendingFrames() + 1);
    ASSERT_EQ(system->cachedAttachments.count(0), 1u);
    Engine::SlotPicturePtr first = system->cachedAttachments.at(0);
    // The cache is keyed by the hook's index. A second equip must return the same picture object,
    // so the pointer is compared and not just the size or name.
    system->Equip(0);
    EXPECT_EQ(system->cachedAttachments.at(0), first);
    EXPECT_EQ(system->cachedAttachments.size(), 1u);
    EXPECT_EQ(visual->equipsSkin->GetPicture(Slot("hand"), "m_food_1"), first);
    // Repacked: the override texture is the visual's atlas.
    ASSERT_NE(visual->runtimeAtlas, nullptr);
    EXPECT_EQ(bird->atlasOverride(), visual->runtimeAtlas);
    EXPECT_EQ(State("hand").picture->size.x, 24);
    // The collected skin is only a working set for the repack and is left empty when it is done.
    EXPECT_TRUE(visual->collectedSkin->empty());
    // Only hook 0 exists, so index 5 is out of range; it is logged and not used to index the list.
    system->Equip(5);
    EXPECT_EQ(log.Count("nothing to equip at 5"), 1);
}

// ---- developer keys ----------------------------------------------------------------------------

TEST_F(EquipTest, DeveloperKeysActOnlyOutsideReleaseMode) {
    for (Ostrel::APP_MODE mode : {Ostrel::APP_MODE::DebugMode, Ostrel::APP_MODE::ReleaseMode}) {
        Ostrel::AppConfig* config = Ostrel::AppConfig::S();
        ASSERT_NE(config, nullptr);
        config->appMode(mode);
        if (!bird) MakeEquip(true);
        auto* rebind = bird->sceneObject()->AddComponent<SkeletonShaderRebind>();
        (void)rebind;
        // The log keeps growing over both passes, so each pass compares with the count it began
        // with.
        int before = log.Count("key z pressed");
        Engine::InputScript::PressKey(Engine::KeyCode::Z);
        scope.RunFrames(Engine::InputScript::pendingFrames() + 1);
        EXPECT_EQ(log.Count("key z pressed") - before, mode == Ostrel::APP_MODE::ReleaseMode ? 0 : 1);
    }
    // The loop ends in release mode. The mode lives in the shared config, so it is set back before
    // the test leaves.
    Ostrel::AppConfig::S()->appMode(Ostrel::APP_MODE::DebugMode);
}

TEST_F(EquipTest, TheKeyZPutsTheSampleBiscuitInTheHandOfABirdOnTheScreen) {
    // The sample bundles list "bing_1"; the sprite loader finds it by that name.
    Ostrel::ResMgr::S()->InitResMgr();
    SpriteLoader::ResetInstance();
    // This puts the canvas centre at pixel (200, 120), the base of the sample positions below.
    Engine::Screen::SetResolution(400, 240);
    Engine::RectTransform* canvas = Engine::RectTransform::Create("Canvas");
    canvas->sceneObject()->AddComponent<Engine::Canvas>();
    Engine::RectTransform* back = Engine::RectTransform::Create("Back", canvas);
    back->SetAnchors({0, 0}, {1, 1});
    back->sizeDelta({0, 0});
    back->sceneObject()->AddComponent<Engine::Image>()->color({0.85f, 0.92f, 0.95f, 1});
    Engine::RectTransform* at = Engine::RectTransform::Create("Bird", canvas);
    at->sizeDelta({10, 10});
    at->anchoredPosition({20, -80});
    at->transform()->localScale(Engine::Vector3(1.5f, 1.5f, 1));
    // Kept inactive while the skeleton gets its definition and the equip component its rows, so
    // both are complete when they start.
    at->sceneObject()->SetActive(false);
    bird = at->sceneObject()->AddComponent<Engine::UISkeleton>();
    bird->definition(Corbie());
    auto* equip = at->sceneObject()->AddComponent<SkeletonGraphicAttachmentEquip>();
    equip->equipDataList = {{"", "hand", "m_food_1"}};
    equip->repack = true;
    at->sceneObject()->SetActive(true);
    scope.RunFrames(1); // its start
    Ostrel::AppConfig::S()->appMode(Ostrel::APP_MODE::DebugMode);
    // The hand is empty before the key, so the picture found afterwards can only come from
    // pressing it.
    EXPECT_FALSE(State("hand").picture);

    Engine::InputScript::PressKey(Engine::KeyCode::Z);
    scope.RunFrames(Engine::InputScript::pendingFrames() + 1);
    ASSERT_TRUE(State("hand").picture);
    EXPECT_EQ(State("hand").picture->size.x, 64); // the biscuit's own size
    EXPECT_EQ(State("hand").picture->size.y, 32);
    EXPECT_EQ(bird->mainTexture(), equip->runtimeAtlas);
    EXPECT_EQ(log.Count("Not Find ResCreate"), 0);

    Engine::SoftwareRenderer renderer;
    const std::string png = (std::filesystem::current_path() / "developer-key-z.png").string();
    std::string error;
    Engine::Surface shot;
    // The file is read back only if it was written, and both steps share the error string, so the
    // message belongs to the step that failed.
    ASSERT_TRUE(Engine::WriteScreenshot(renderer, png, &error) && shot.ReadPng(png, &error)) << error;
    // The hand's rest place (-36, 12) at 1.5 times, then a little left and
    // down, clear of the biscuit's dots: its light middle.
    const Engine::Color32 hand = shot.GetPixel(200 + 20 - 54 - 7, 120 - (-80 + 18) + 12);
    // The sampled pixel is x = 200 + 20 - 54 - 7 = 159 and y = 120 + 62 + 12 = 194. The bone's
    // offset is scaled by 1.5, and y changes sign because canvas y goes up while pixel rows go
    // down.
    EXPECT_NEAR(hand.r, 225, 12);
    EXPECT_NEAR(hand.g, 180, 12);
    EXPECT_NEAR(hand.b, 110, 12);
    // The head's middle falls on pixel (235, 101); the sample at (228, 93) is a little left of it
    // and above.
    const Engine::Color32 head = shot.GetPixel(200 + 20 + 8, 120 - (-80 + 99 + 8)); // the head (10, 66) at 1.5 times
    EXPECT_GT(head.b, 150);
}

TEST(SkeletonShaderRebind, RebindsAFrameAfterStartAgainAfterTwoSecondsAndWarnsForAnUnknownShader) {
    GameStartScope scope;
    GameLogCapture log;
    auto* root = Engine::SceneObject::Create("Root");
    auto* child = Engine::SceneObject::Create("Bird");
    child->transform()->SetParent(root->transform(), false);
    auto* skeleton = child->AddComponent<Engine::SceneSkeleton>();
    // Made by hand and not found by name, so the rebind cannot look it up and has to warn.
    auto lost = std::make_shared<Engine::Shader>("Game/Lost");
    skeleton->sharedMaterial(std::make_shared<Engine::Material>(lost, "bird material"));
    auto known = std::make_shared<Engine::Material>(Engine::Shader::Find("Sprites/Default"), "known");
    auto* other = Engine::SceneObject::Create("Other");
    other->transform()->SetParent(root->transform(), false);
    other->AddComponent<Engine::SceneSkeleton>()->sharedMaterial(known);
    // The component sits on the root while the skeletons are on its children, so it has to search
    // the objects below it.
    auto* rebind = root->AddComponent<SkeletonShaderRebind>();
    // Asks for a second pass about two seconds after the first, which is why the warning count
    // goes from 1 to 2 below.
    rebind->m_NeedBindAgain = true;
    const char* warning = "unable to refresh shader: Game/Lost in material bird material";
    // The first frame only starts the component; the binding comes a frame later, so there is no
    // warning yet.
    scope.RunFrames(1); // start
    EXPECT_EQ(log.Count(warning), 0);
    scope.RunFrames(1);
    EXPECT_EQ(log.Count(warning), 1);
    EXPECT_TRUE(rebind->m_IsBind);
    // A material whose shader can be found keeps that shader after the pass and adds no warning of
    // its own.
    EXPECT_EQ(known->shader(), Engine::Shader::Find("Sprites/Default"));
    scope.engine().AdvanceSeconds(2.1);
    EXPECT_EQ(log.Count(warning), 2);
    Ostrel::AppConfig::S()->appMode(Ostrel::APP_MODE::DebugMode);
    Engine::InputScript::PressKey(Engine::KeyCode::O);
    // In debug mode the key O runs another pass at once, which adds the third warning.
    scope.RunFrames(Engine::InputScript::pendingFrames() + 1);
    EXPECT_EQ(log.Count(warning), 3);
}

} // namespace
} // namespace Corbell::Game
