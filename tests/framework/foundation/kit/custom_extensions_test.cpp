/*
 * Checks the CustomExtensions helpers inside a simulated engine: delayed calls, day and time
 * stamps, scene walks, physics, text and number forms, collections, handler creation by name and
 * device queries. The fixture gives each test its own engine scope, and the expected stamps are
 * worked out from a clock that reads 1704110400, which is 2024-01-01 12:00 UTC. Several helpers
 * keep state in Prefs, the wall clock or static hooks, so within a test the order of calls
 * matters. Log text is checked through a LogCapture made before the call it watches.
 */
#include "framework/foundation/kit/CustomExtensions.h"

#include "framework/foundation/log_capture.h"
#include "platform/assets/Texture.h"
#include "platform/engine/anim/Animation.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/net/NetInfo.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Screen.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/Device.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Ostrel::CustomExtensions;
using namespace Engine;

struct CustomExtensionsTest : ::testing::Test {
    // As a member, the scope is built before the test body and torn down after it, so nodes made
    // in a body need no deletion there.
    EngineTestScope engine;
};

// An empty component, needed because CallWithDelay takes a component as its first argument.
class Host : public Component {};

TEST_F(CustomExtensionsTest, CallWithDelayUsesRealTimeAndWaitsAFrameForZero) {
    auto* host = SceneObject::Create("host")->AddComponent<Host>();
    int zero = 0, two = 0;
    // A delay of zero still waits for the next frame, so a caller may finish its own work before
    // the action runs.
    CustomExtensions::CallWithDelay(host, Ostrel::Run<>([&] { ++zero; }), 0.0f);
    CustomExtensions::CallWithDelay(host, Ostrel::Run<>([&] { ++two; }), 2.0f);
    EXPECT_EQ(zero, 0); // not at once
    engine.RunFrames(1);
    EXPECT_EQ(zero, 1);
    Time::timeScale(0.0f); // game time stands still; real time goes on
    // The frame already run plus 1.9 s stays below the 2 s delay, and the next 0.2 s passes it.
    // With timeScale at 0, a delay counted in game time would never end.
    engine.AdvanceSeconds(1.9);
    EXPECT_EQ(two, 0);
    engine.AdvanceSeconds(0.2);
    EXPECT_EQ(two, 1);
    // Three more seconds show that neither action repeats.
    engine.AdvanceSeconds(3.0);
    EXPECT_EQ(zero, 1);
    EXPECT_EQ(two, 1);
}

TEST_F(CustomExtensionsTest, CheckIsNewDayStoresAFixedDateForm) {
    const std::string key = "daily_gift";
    // With nothing stored the result is 999999, and the call writes today's date, which is why the
    // second call gives 0.
    EXPECT_EQ(CustomExtensions::CheckIsNewDay(key), 999999);
    EXPECT_EQ(Prefs::GetString(key), "2024-01-01");
    EXPECT_EQ(CustomExtensions::CheckIsNewDay(key), 0);

    // The field after is the text expected in Prefs once the call returns, so each row checks both
    // the day count and whether the date was rewritten.
    struct Case { const char* stored; int days; const char* after; };
    // From 29 December to 1 January is 3 days, and a positive count rewrites the stored date.
    // Counts of 0 and -4 leave the stored text untouched, even in the older form. Text that gives
    // no date returns -1 and is replaced by today; 2023-02-30 has the right shape but names no
    // real day, so it falls in this group.
    const Case cases[] = {
        {"2023-12-29", 3, "2024-01-01"},
        {"12/29/2023", 3, "2024-01-01"},        // the older form is read
        {"1/1/2024 12:00:00 AM", 0, "1/1/2024 12:00:00 AM"},
        {"2024-01-05", -4, "2024-01-05"},       // a future date: negative, kept
        {"not a date", -1, "2024-01-01"},
        {"2023-02-30", -1, "2024-01-01"},
    };
    for (const Case& c : cases) {
        // The call may rewrite the key, so each row stores its own text first and does not depend
        // on the row before.
        Prefs::SetString(key, c.stored);
        EXPECT_EQ(CustomExtensions::CheckIsNewDay(key), c.days) << c.stored;
        EXPECT_EQ(Prefs::GetString(key), c.after) << c.stored;
    }
    // The next local day, at 00:30 local time with a +2 h offset.
    Prefs::SetString(key, "2024-01-01");
    // In UTC it is still 1 January, so a result of 1 shows that days are counted by the local
    // calendar.
    WallClock::SetUtcOffset(2 * 3600);
    WallClock::Set(1704148200); // 2024-01-01 22:30 UTC = 2024-01-02 00:30 local
    EXPECT_EQ(CustomExtensions::CheckIsNewDay(key), 1);
    EXPECT_EQ(Prefs::GetString(key), "2024-01-02");
}

TEST_F(CustomExtensionsTest, TimeStamps) {
    // The one-hour offset separates the two clocks: the Uni stamps stay at UTC, while
    // GetTimeStampSec is 3600 higher, 1704114000 against 1704110400.
    WallClock::SetUtcOffset(3600);
    EXPECT_EQ(CustomExtensions::GetTimeStampUniSec(), "1704110400");
    EXPECT_EQ(CustomExtensions::GetTimeStampSec(), "1704114000"); // local clock time
    EXPECT_EQ(CustomExtensions::GetTimeStampUni(), "1704110400000");
    EXPECT_EQ(CustomExtensions::CurrentTimeMillis(), 1704110400000LL);
    EXPECT_EQ(CustomExtensions::CurrentTimeMillis(CustomExtensions::Jan1st1970Ms + 25000), 2);
    // The stamp is in milliseconds and the addition in seconds: 1000 + 1.5 * 1000 = 2500.
    EXPECT_EQ(CustomExtensions::GetTimeStampAfterSec("1000", 1.5), "2500");
    // The 250 ms are not shown, and the hour stays 12 although the offset is one hour, so this
    // conversion is in UTC.
    EXPECT_EQ(CustomExtensions::GetTimeFromTimestamp("1704110400250").ToString(), "2024-01-01 12:00:00");
    // 1704114000000 is the present local clock time in milliseconds, so the difference is 0. A UTC
    // stamp passed here would be 3600 s away from it.
    EXPECT_EQ(CustomExtensions::GetSecFromTimestamps("1704114000000"), 0);
    EXPECT_THROW(CustomExtensions::GetTimeFromTimestamp("abc"), std::invalid_argument);
    // 86400 s is exactly one day after the epoch; getting it back unchanged shows that no offset
    // is added on the way.
    DateTime dt = DateTime::FromUnixSeconds(86400);
    EXPECT_EQ(CustomExtensions::GetTimeStamp(dt), "86400");

    Ostrel::testing::LogCapture log;
    int runs = 0;
    // The function runs before the call returns. The measured time varies, so only the fixed start
    // of the log line is matched.
    CustomExtensions::ProcessFuncRunTime("load", Ostrel::Run<>([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(log.StartingWith("load 运行用时 : ").size(), 1u);
}

TEST_F(CustomExtensionsTest, IterateSceneObjectIsBreadthFirst) {
    auto* root = SceneObject::Create("root");
    // C hangs under A, which tells the two walks apart: breadth first gives root, A, B, C, while
    // depth first would give root, A, C, B.
    auto* a = SceneObject::Create("A", root->transform());
    SceneObject::Create("B", root->transform());
    SceneObject::Create("C", a->transform());
    std::vector<std::string> order;
    CustomExtensions::IterateSceneObject(root, Ostrel::Delegate<void(SceneObject*)>([&](SceneObject* g) { order.push_back(g->name()); }));
    EXPECT_EQ(order, (std::vector<std::string>{"root", "A", "B", "C"}));
    CustomExtensions::SetAllLayer(root, 5);
    // C is a grandchild, so its layer shows that SetAllLayer goes deeper than the direct children.
    EXPECT_EQ(root->transform()->Find("A/C")->sceneObject()->layer(), 5);

    // Search by exact name, depth first; a part of a name finds nothing.
    EXPECT_EQ(CustomExtensions::FindFunc(root->transform(), "C")->sceneObject()->name(), "C");
    // The lower-case c does not find C, so case counts here, and a failed search gives a null
    // pointer. The next search tries the first letters of root with the same result.
    EXPECT_EQ(CustomExtensions::FindWithSubString<Transform>(root->transform(), "c", true, true), nullptr);
    EXPECT_EQ(CustomExtensions::FindWithSubString<Transform>(root->transform(), "roo"), nullptr);
    // A and B are counted; the root itself and the grandchild C are not.
    EXPECT_EQ(CustomExtensions::GetChildTrsList(root->transform()).size(), 2u);
}

TEST_F(CustomExtensionsTest, PhysicsHelpersKeepStayKinematic) {
    auto* root = SceneObject::Create("root");
    auto* free = root->AddComponent<Rigidbody>();
    auto* stay = SceneObject::Create("stay", root->transform());
    // The tag has to be in place before the call below, because it decides how that call treats
    // this body.
    stay->tag("StayKinematic");
    auto* stayBody = stay->AddComponent<Rigidbody>();
    auto* col = stay->AddComponent<SphereCollider>();
    // The request is false for the whole tree, yet the tagged body ends up kinematic while the
    // untagged one is freed.
    CustomExtensions::SetRigidBodiesKinematic(root, false);
    EXPECT_FALSE(free->isKinematic());
    EXPECT_TRUE(stayBody->isKinematic());
    CustomExtensions::SetRigidBodiesDrag(root, 2.0f);
    // The angular drag is read from the tagged body, which shows that the tag does not shield it
    // from the drag setters.
    CustomExtensions::SetRigidBodiesAngularDrag(root, 3.0f);
    EXPECT_FLOAT_EQ(free->drag(), 2.0f);
    EXPECT_FLOAT_EQ(stayBody->angularDrag(), 3.0f);
    CustomExtensions::SetColliderEnable(root, false);
    EXPECT_FALSE(col->enabled());
    // With gravity off, the push is the one thing left to change the velocities.
    Physics::gravity({0, 0, 0});
    // VelocityChange adds the vector straight to the velocity, so z becomes 3 whatever the mass.
    // The kinematic body takes no push and stays at 0.
    CustomExtensions::AddRigidBodiesForce(root, {0, 0, 3}, ForceMode::VelocityChange);
    EXPECT_NEAR(free->velocity().z, 3.0f, 1e-5);
    EXPECT_NEAR(stayBody->velocity().z, 0.0f, 1e-5); // kinematic
}

TEST_F(CustomExtensionsTest, ColoursTextAndNumbers) {
    // Each pair of hex digits is divided by 255: FF gives 1 and 80 gives 128 / 255 = 0.50196.
    // Without alpha digits the alpha is 1. The leading # may be left out, as the next call does.
    Color c = CustomExtensions::HexToColor("#FF8000");
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_NEAR(c.g, 0.50196f, 1e-5);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    // With true as second argument the last pair is read as alpha, so here 80 sets a and not b.
    c = CustomExtensions::HexToColor("00FF0080", true);
    EXPECT_NEAR(c.a, 0.50196f, 1e-5);
    EXPECT_FLOAT_EQ(c.g, 1.0f);
    EXPECT_THROW(CustomExtensions::HexToColor("FF80", false), std::invalid_argument);

    auto target = std::make_shared<RenderTexture>(4, 4);
    target->Clear(Color32{10, 20, 30, 255});
    // One odd pixel in the far corner shows up a copy that is flipped, shifted or cut short.
    target->SetPixel32(3, 3, Color32{200, 0, 0, 255});
    auto copy = CustomExtensions::toTexture2D(target, 4);
    // The helper leaves the source as the active render texture, so a caller that had another one
    // active must set it again.
    EXPECT_EQ(RenderTexture::active(), target);
    EXPECT_EQ(copy->width(), 4);
    EXPECT_FALSE(copy->mipChain());
    EXPECT_EQ(copy->format(), TextureFormat::ARGB32);
    EXPECT_EQ(copy->GetPixel32(0, 0).g, 20);
    EXPECT_EQ(copy->GetPixel32(3, 3).r, 200);
    // Undoes the active texture left by toTexture2D, so the global no longer points at this test's
    // target.
    RenderTexture::active(nullptr);

    // Trimming repeats until the first character that differs, so the zero at the end stays.
    EXPECT_EQ(CustomExtensions::TrimHeadChar("000120", "0"), "120");
    EXPECT_EQ(CustomExtensions::TrimHeadChar("000", "0"), "");
    // A head of two characters matches nothing, even where the text begins with it, and the text
    // comes back whole.
    EXPECT_EQ(CustomExtensions::TrimHeadChar("000", "00"), "000");
    // The last argument sets the decimals: the value is multiplied by it, cut to a whole number
    // and divided again. From 1000 upward the value is first divided by 1000: 1.2345 * 10 =
    // 12.345, cut to 12, gives 1.2k.
    EXPECT_EQ(CustomExtensions::GetScienceValueString(1234.5f, 10), "1.2k");
    EXPECT_EQ(CustomExtensions::GetScienceValueString(12.345f, 100), "12.34");
    EXPECT_EQ(CustomExtensions::GetScienceValueString(999.0f, 10), "999");
    // Beyond the int range.
    EXPECT_EQ(CustomExtensions::GetScienceValueString(1e12f, 10), "999999995.9k");  // the float nearest 1e12
    // 2 to the power 40 is exact as a float. Divided by 1000 it is 1099511627.776, and the digit
    // is cut to .7 where rounding would give .8.
    EXPECT_EQ(CustomExtensions::GetScienceValueString(1099511627776.0f, 10), "1099511627.7k");
    // A factor of 1 leaves no decimals and no trailing point.
    EXPECT_EQ(CustomExtensions::GetScienceValueString(5e9f, 1), "5000000k");
    // Negative values are not shortened to k, however large they are.
    EXPECT_EQ(CustomExtensions::GetScienceValueString(-3e9f, 1), "-3000000000");
}

// The gap before Pear makes the text "3" a test of the value; taken as a position in the list, it
// would find nothing.
enum class Fruit : int { Apple = 0, Pear = 3 };
OSTREL_ENUM_NAMES(Fruit, Apple, Pear)

TEST_F(CustomExtensionsTest, EnumNames) {
    EXPECT_EQ(CustomExtensions::GetStringEnum<Fruit>("Pear"), Fruit::Pear);
    // Blanks around the name are ignored, but case is not, as pear shows below.
    EXPECT_EQ(CustomExtensions::GetStringEnum<Fruit>("  Apple "), Fruit::Apple);
    EXPECT_EQ(CustomExtensions::GetStringEnum<Fruit>("3"), Fruit::Pear);
    EXPECT_THROW(CustomExtensions::GetStringEnum<Fruit>("pear"), std::invalid_argument);
    // The Try form answers bad text with an empty optional where GetStringEnum throws.
    EXPECT_FALSE(CustomExtensions::TryGetStringEnum<Fruit>("").has_value());
}

TEST_F(CustomExtensionsTest, CollectionHelpers) {
    std::vector<int> list;
    // False means that at least one item was a repeat, yet new items are still added. Here the
    // first 1 goes in and the second is refused, because repeats inside the added range count too.
    EXPECT_FALSE(CustomExtensions::AddRangeNoRepeat(list, {1, 1}));
    EXPECT_EQ(list, (std::vector<int>{1}));
    EXPECT_TRUE(CustomExtensions::AddRangeNoRepeat(list, {2, 3}));
    CustomExtensions::RemoveListRange(list, {1, 3});
    EXPECT_EQ(list, (std::vector<int>{2}));
    // Items are joined without a separator, so the text cannot be split back into items.
    EXPECT_EQ(CustomExtensions::ToStr(std::vector<int>{1, 2, 3}), "List ToString:123");
    // The numbers are a start index and a count: from index 1, two items. Below, one item is asked
    // for at index 1 of a one-item list, which is past the end and throws.
    EXPECT_EQ(CustomExtensions::SubArray(std::vector<int>{1, 2, 3, 4}, 1, 2), (std::vector<int>{2, 3}));
    EXPECT_THROW(CustomExtensions::SubArray(std::vector<int>{1}, 1, 1), std::out_of_range);

    std::vector<int> input{1, 2, 3, 4, 5};
    Ostrel::RandomHelper::seed(7);
    // GetRandomList takes the items out of its argument and leaves it empty, so a caller who still
    // needs the list must pass a copy. ShuffleList below works in place.
    auto shuffled = CustomExtensions::GetRandomList(input);
    EXPECT_TRUE(input.empty());
    // Sorting removes the random order, so the comparison checks that no item was lost or doubled.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, (std::vector<int>{1, 2, 3, 4, 5}));
    std::vector<int> s{1, 2, 3, 4};
    CustomExtensions::ShuffleList(s);
    std::sort(s.begin(), s.end());
    EXPECT_EQ(s, (std::vector<int>{1, 2, 3, 4}));

    std::map<std::string, int> dict{{"a", 1}, {"b", 2}, {"c", 1}};
    // Both a and c hold 1, and the last match in key order wins. A value that is not found gives
    // an empty key.
    EXPECT_EQ(CustomExtensions::GetKey(dict, 1), "c");
    EXPECT_EQ(CustomExtensions::GetKey(dict, 9), "");
    // True means that an existing key was overwritten, false that the key was new; the value is
    // stored in both cases.
    EXPECT_TRUE(CustomExtensions::AddAndCover(dict, std::string("a"), 5));
    EXPECT_FALSE(CustomExtensions::AddAndCover(dict, std::string("d"), 6));
    EXPECT_EQ(CustomExtensions::GetValue(dict, "a"), 5);
    EXPECT_EQ(CustomExtensions::TryGetValue(dict, "zz"), 0);
}

class Handler {
public:
    virtual ~Handler() = default;
};
class GoodHandler : public Handler {};
// A second, unrelated base, so that Stranger can be registered and still be wrong for a Handler
// request.
class OtherBase {
public:
    virtual ~OtherBase() = default;
};
class Stranger : public OtherBase {};

} // namespace

// The unnamed namespace is closed around these registrations and opened again after them. Each one
// ties a class to its base, and CreateHandler looks for that pair.
ENGINE_REGISTER_CLASS(GoodHandler, Handler)
ENGINE_REGISTER_CLASS(Stranger, OtherBase)

namespace {

TEST_F(CustomExtensionsTest, CreateHandlerMakesOnlyClassesRegisteredForTheBase) {
    Ostrel::testing::LogCapture log;
    EXPECT_NE(CustomExtensions::CreateHandler<Handler>("GoodHandler"), nullptr);
    // The part after the last dot is what finds the class, so names with a namespace in front work
    // as well.
    EXPECT_NE(CustomExtensions::CreateHandler<Handler>("Corbell.Game.GoodHandler"), nullptr); // a full name from data
    EXPECT_EQ(CustomExtensions::CreateHandler<Handler>(""), nullptr);
    // Checked before the failing calls, since the capture keeps adding up. It shows that an empty
    // name gives null without a log line.
    EXPECT_EQ(log.Count("Not Find Handler Class:"), 0);
    EXPECT_EQ(CustomExtensions::CreateHandler<Handler>("Stranger"), nullptr); // registered for another base
    // The log line keeps the full name as it was asked for, not just its last part.
    EXPECT_EQ(CustomExtensions::CreateHandler<Handler>("std.filesystem.path"), nullptr);
    EXPECT_EQ(log.Count("Not Find Handler Class:Stranger"), 1);
    EXPECT_EQ(log.Count("Not Find Handler Class:std.filesystem.path"), 1);
}

TEST_F(CustomExtensionsTest, PlatformQueries) {
    NetInfo::SetLocalIPv4Addresses(std::vector<std::string>{});
    EXPECT_EQ(CustomExtensions::GetLocalIPv4(), ""); // no address: empty, no error
    // With several addresses the first in the list is returned.
    NetInfo::SetLocalIPv4Addresses(std::vector<std::string>{"10.1.2.3", "10.9.9.9"});
    EXPECT_EQ(CustomExtensions::GetLocalIPv4(), "10.1.2.3");
    NetInfo::SetReachability(NetworkReachability::NotReachable);
    EXPECT_FALSE(CustomExtensions::GetInternetState());
    NetInfo::SetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(CustomExtensions::GetInternetState());

    // With no attribution stored the answer is false; the stored text below is matched after its
    // blanks are trimmed.
    EXPECT_FALSE(CustomExtensions::IsAfNonOrganic());
    Prefs::SetString("AppsFlyerAttr", "  Non-Organic ");
    EXPECT_TRUE(CustomExtensions::IsAfNonOrganic());
    EXPECT_EQ(CustomExtensions::GetSDKChannel(), "googleplay");

    // The count is compared with this starting value, so the check does not rely on it being zero.
    const int before = AndroidDevice::vibrateCount();
    CustomExtensions::DoBuzz(40);
    EXPECT_EQ(AndroidDevice::vibrateCount(), before + 1);
    EXPECT_EQ(AndroidDevice::lastVibrateMilliseconds(), 40);
    // An unset BuzzState counts as on, as the call above shows; 0 turns the buzz off.
    Prefs::SetInt("BuzzState", 0);
    CustomExtensions::DoBuzz(40);
    EXPECT_EQ(AndroidDevice::vibrateCount(), before + 1);

    Vector2 resolution;
    // The hook is static but holds a reference to the local resolution, so it has to be cleared
    // before this test returns.
    CustomExtensions::uiReferenceResolutionSetter = [&](Vector2 r) { resolution = r; };
    // False means landscape: the reference size becomes 1334 by 750, and turning is allowed
    // between the two landscape sides but not into portrait.
    CustomExtensions::SetGameOrientatio(false);
    EXPECT_EQ(resolution, Vector2(1334, 750));
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_GT(Screen::width(), Screen::height()) << "the display turned";
    EXPECT_FALSE(Screen::RotationAllowed(ScreenOrientation::Portrait));
    EXPECT_FALSE(Screen::RotationAllowed(ScreenOrientation::PortraitUpsideDown));
    EXPECT_TRUE(Screen::RotationAllowed(ScreenOrientation::LandscapeLeft));
    EXPECT_TRUE(Screen::RotationAllowed(ScreenOrientation::LandscapeRight));
    CustomExtensions::SetGameOrientatio(true);
    EXPECT_EQ(resolution, Vector2(750, 1334));
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    EXPECT_LT(Screen::width(), Screen::height());
    CustomExtensions::uiReferenceResolutionSetter = nullptr;
}

TEST_F(CustomExtensionsTest, AnimationHelpers) {
    auto* go = SceneObject::Create("anim");
    auto* anim = go->AddComponent<Animation>();
    anim->AddClip(std::make_shared<AnimationClip>("Idle", 2.0f));
    // Sampling sets the normalized time and holds it there: after five frames it is still 0.5,
    // which is 1 s into this 2 s clip.
    CustomExtensions::SampleAnim(anim, "Idle", 0.5f);
    engine.RunFrames(5);
    EXPECT_FLOAT_EQ((*anim)["Idle"]->normalizedTime(), 0.5f);
    CustomExtensions::PlayAnim(anim, "Idle");
    // PlayAnim must bring the speed back to 1, or a clip that was sampled before would stand
    // still.
    EXPECT_FLOAT_EQ((*anim)["Idle"]->speed(), 1.0f);
    CustomExtensions::AddAnimationEventAndPlay(anim, "Idle", "OnIdleEnd");
    ASSERT_EQ(anim->GetClip("Idle")->events().size(), 1u);
    // The event sits at the clip's length, 2 s, and is added to the clip itself, so it stays there
    // for later plays.
    EXPECT_FLOAT_EQ(anim->GetClip("Idle")->events()[0].time, 2.0f);

    auto* animator = go->AddComponent<Animator>();
    animator->AddState(std::make_shared<AnimationClip>("Walk", 1.0f));
    // The Animator overload also takes a layer, here 0, and holds the pose by staying in playback
    // mode.
    CustomExtensions::SampleAnim(animator, "Walk", 0.3f, 0);
    engine.RunFrames(5);
    EXPECT_TRUE(animator->isInPlayback());
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f);
}

} // namespace
