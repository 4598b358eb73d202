// The framework's own tables: their columns, messages and extra queries.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/core/EnumName.h"
#include "framework/foundation/util/RandomHelper.h"
#include "framework/tables/I18Mgr.h"
#include "framework/tables/TDAdConfigTable.h"
#include "framework/tables/TDAdNativeViewTable.h"
#include "framework/tables/TDAdPlacementTable.h"
#include "framework/tables/TDAdSceneConfigTable.h"
#include "framework/tables/TDAppConfigTable.h"
#include "framework/tables/TDConstTable.h"
#include "framework/tables/TDGuideTable.h"
#include "framework/tables/TDPurchaseTable.h"
#include "framework/tables/TDRemoteConfigTable.h"
#include "framework/tables/TDSocialAdapterTable.h"
#include "platform/engine/Application.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "tests/framework/tables/table_test_support.h"

namespace Ostrel {

// Nineteen constant names, the first two of which the sample rows use.
enum class SampleConst : int {
    // The values run from 0 to 18 without a gap, and the tests rely on them: SOUND_BUTTONCLICK is
    // the 1 in an error message, and S18 is the last slot of a 19-slot array.
    MUSIC_BG, SOUND_BUTTONCLICK, S2, S3, S4, S5, S6, S7, S8, S9, S10, S11, S12, S13, S14, S15, S16, S17, S18
};
// InitArrays connects table rows to members through these names, so a Key cell has to be spelled
// like the member.
OSTREL_ENUM_NAMES(SampleConst, MUSIC_BG, SOUND_BUTTONCLICK, S2, S3, S4, S5, S6, S7, S8, S9, S10, S11, S12, S13, S14, S15, S16, S17, S18)

// A gap at 1 and two names for 3.
enum class GappedConst : int { MUSIC_BG = 0, HALF = 2, SOUND_BUTTONCLICK = 3, ALIAS = 3 };
// ALIAS comes after SOUND_BUTTONCLICK, which makes the latter the first name of value 3. No sample
// row has the key ALIAS, so a lookup through it can succeed only by way of that first name.
OSTREL_ENUM_NAMES(GappedConst, MUSIC_BG, HALF, SOUND_BUTTONCLICK, ALIAS)

namespace {

using testing::TableLogCapture;

// The tables are static and keep their contents from one test to the next, so a table added to
// these tests belongs in this list too. TDAppConfigTable needs two calls, because the entries it
// derives from its rows stay until Reset, even when the rows have been read again.
void ClearAll() {
    TDConstTable::ResetAll();
    TDRemoteConfigTable::Clear();
    TDPurchaseTable::Clear();
    TDSocialAdapterTable::Clear();
    TDAdConfigTable::Clear();
    TDAdPlacementTable::Clear();
    TDAdNativeViewTable::Clear();
    TDAdSceneConfigTable::Clear();
    TDAppConfigTable::Clear();
    TDAppConfigTable::Reset();
    TDGuideTable::Clear();
    TDGuideStepTable::Clear();
}

// Clears the tables on both sides of a test: before it, in case other tests in the process have
// loaded them, and after it, so that no sample rows are left behind. The log capture is a member,
// so it exists before SetUp and until after TearDown; tests that expect an exact set of messages
// clear it first.
class FrameworkTablesTest : public ::testing::Test {
protected:
    void SetUp() override { ClearAll(); }
    void TearDown() override { ClearAll(); }
    TableLogCapture log;
};

// Row 4 repeats the key of row 1 to provoke the duplicate error, and HALF is a member of
// GappedConst but not of SampleConst.
const std::string kConst = "id\tkey\tvalue\nint\tstring\tstring\nId\tKey\tValue\n"
                           "1\tMUSIC_BG\tbgm_main\n2\tSOUND_BUTTONCLICK\tsfx_click\n3\tHALF\t0.5\n4\tMUSIC_BG\tagain\n";

TEST_F(FrameworkTablesTest, ConstantTableQueriesByEnumerationMember) {
    TDConstTable::ParseText(kConst);
    // Four rows are read and three kept: the second MUSIC_BG is refused with an error, and the
    // parse goes on.
    EXPECT_EQ(TDConstTable::Count(), 3);
    // Messages are compared as they are logged, including spelling and the double space, so a
    // change to the wording has to be made here as well.
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "Invaild,  TDConstTable Id already exists MUSIC_BG"), 1);
    const auto half = TDConstTable::GetDataByKey("HALF");
    ASSERT_NE(half, nullptr);
    // One text cell is read in three ways: "0.5" is 0 as an integer, 0.5 as a float and unchanged
    // as a string.
    EXPECT_EQ(half->IntVal(), 0);
    EXPECT_FLOAT_EQ(half->FloatVal(), 0.5f);
    EXPECT_EQ(half->StringVal(), "0.5");

    // Before InitArrays every query gives its default after the error.
    log.Clear();
    EXPECT_EQ(TDConstTable::QueryString(SampleConst::SOUND_BUTTONCLICK, "none"), "none");
    // The message gives the member's number, 1, and not its name.
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "Can't find key 1 in TDConst"), 1);

    // Lays the rows out by enumeration value, so that a query becomes an index: slot 1 receives
    // the row whose key is SOUND_BUTTONCLICK. Rows without a matching member, such as HALF, are
    // not reachable through this array.
    TDConstTable::InitArrays<SampleConst>();
    EXPECT_EQ(TDConstTable::arrayLength(), 19);
    log.Clear();
    EXPECT_EQ(TDConstTable::QueryString(SampleConst::SOUND_BUTTONCLICK, "none"), "sfx_click");
    // The value is that of the first MUSIC_BG row; the refused duplicate would have given "again".
    EXPECT_EQ(TDConstTable::QueryString(SampleConst::MUSIC_BG, "none"), "bgm_main");
    EXPECT_EQ(TDConstTable::QueryString(SampleConst::S7, "none"), "none"); // empty slot: silent
    EXPECT_EQ(TDConstTable::QueryInt(SampleConst::S18, -3), -3);
    // An empty slot is an ordinary answer and logs nothing, in contrast to an index outside the
    // array, which is an error.
    EXPECT_EQ(log.lines().size(), 0u);
    // The nearest values outside 0 to 18. The key is part of the message, so the log needs no
    // clearing between the two rounds.
    for (const int outside : {-1, 19}) {
        EXPECT_EQ(TDConstTable::GetData(outside), nullptr);
        EXPECT_EQ(log.Count(Engine::LogKind::Error, "Can't find key " + std::to_string(outside) + " in TDConst"), 1);
    }

    // A gap stays empty; a value named twice takes its first name.
    TDConstTable::InitArrays<GappedConst>();
    // The new array replaces the one with 19 slots. Values 0 to 3 need four slots, and slot 1,
    // which has no member, stays empty.
    EXPECT_EQ(TDConstTable::arrayLength(), 4);
    EXPECT_FLOAT_EQ(TDConstTable::QueryFloat(GappedConst::HALF, 9.f), 0.5f);
    EXPECT_EQ(TDConstTable::GetData(1), nullptr);
    EXPECT_EQ(TDConstTable::QueryString(GappedConst::ALIAS, ""), "sfx_click");

    // A reload keeps the array until the next InitArrays.
    TDConstTable::ParseText("id\tkey\tvalue\nint\tstring\tstring\nId\tKey\tValue\n1\tMUSIC_BG\tbgm_new\n");
    // Queries go to the array and not to the rows just parsed, so code that reloads this table has
    // to call InitArrays again before the new values show.
    EXPECT_EQ(TDConstTable::QueryString(GappedConst::MUSIC_BG, ""), "bgm_main");
    TDConstTable::InitArrays<GappedConst>();
    EXPECT_EQ(TDConstTable::QueryString(GappedConst::MUSIC_BG, ""), "bgm_new");
}

TEST_F(FrameworkTablesTest, RemoteConfigTypedQueriesAndDefaults) {
    TDRemoteConfigTable::ParseText("k\tv\nstring\tstring\nId\tValue\n"
                                   "list\t3#5##7\nfloats\t0.5#x#2\nnum\t 12 \nrate\t1.25\ntext\tabc\nempty\t\n");
    // The cell is split at "#", and an empty part counts as 0 instead of being dropped: 3#5##7
    // gives 3, 5, 0, 7. The positions of later items therefore don't shift.
    EXPECT_EQ(TDRemoteConfigTable::QueryIntList("list", {}), (std::vector<std::int32_t>{3, 5, 0, 7}));
    EXPECT_EQ(TDRemoteConfigTable::QueryInt("list", -1), 0); // present but no number: 0, not the default
    // A part that is no number also becomes 0 and keeps its place, as x does between 0.5 and 2.
    EXPECT_EQ(TDRemoteConfigTable::QueryFloatList("floats", {}), (std::vector<float>{0.5f, 0.f, 2.f}));
    // The cell is " 12 " with blanks around it, which the conversion ignores.
    EXPECT_EQ(TDRemoteConfigTable::QueryInt("num", -1), 12);
    EXPECT_FLOAT_EQ(TDRemoteConfigTable::QueryFloat("rate", 0), 1.25f);
    EXPECT_EQ(TDRemoteConfigTable::QueryString("text", "d"), "abc");
    // The key exists with an empty cell, so the answer is an empty list, neither the default {1}
    // nor a list with a single 0.
    EXPECT_TRUE(TDRemoteConfigTable::QueryIntList("empty", {1}).empty());
    // Up to here each key was present. Text that doesn't convert causes no warning; an absent key
    // does.
    EXPECT_EQ(log.CountOfType(Engine::LogKind::Warning), 0);

    EXPECT_EQ(TDRemoteConfigTable::QueryInt("missing", -99), -99);
    EXPECT_FLOAT_EQ(TDRemoteConfigTable::QueryFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(TDRemoteConfigTable::QueryString("missing", "d"), "d");
    EXPECT_EQ(TDRemoteConfigTable::QueryIntList("missing", {4, 2}), (std::vector<std::int32_t>{4, 2}));
    // One warning for each of the four queries above: a missing key is reported again each time it
    // is asked for.
    EXPECT_EQ(log.Count(Engine::LogKind::Warning, "Can't find key missing in TDRemoteConfig"), 4);
}

// Eleven columns. A data row needs a cell for each of them, empty ones included, because a short
// row ends the parse with TableFormatError.
const std::string kPurchaseHeader = "a\tb\tc\td\te\tf\tg\th\ti\tj\tk\n"
                                    "string\tint\tstring\tint\tint\tbool\tint\tstring\tint\tstring\tstring\n"
                                    "Id\tItemID\tItemIcon\tPurchaseState\tProductType\tIsConsume\tPrice\tServiceKey\tItemNum\tIOSKey\tAndroidKey\n";

TEST_F(FrameworkTablesTest, PurchaseKeysAreBuiltAfreshAfterEachLoad) {
    // Asked before the table is loaded: the empty array, which must not stick.
    EXPECT_EQ(TDPurchaseTable::GetAllKeyJson(), "[]");
    TDPurchaseTable::ParseText(kPurchaseHeader + "no_ads\t1\tic\t1\t1\t0\t299\tsvc\t1\tios.noads\tand_noads\n"
                                                 "tips\t2\tic\t1\t0\t1\t99\tsvc\t10\tios.tips\tand_tips\n"
                                                 "tips_b\t3\tic\t1\t0\t1\t99\tsvc\t10\tios.tips2\tand_tips\n");
    // The keys come from the AndroidKey column in row order. and_tips appears twice since two rows
    // carry it; the list isn't reduced to distinct keys.
    EXPECT_EQ(TDPurchaseTable::GetAllKeyJson(), "[\"and_noads\",\"and_tips\",\"and_tips\"]");
    const auto tips = TDPurchaseTable::GetPurchaseDataByKey("and_tips");
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->id(), "tips"); // the first of two rows with that key
    EXPECT_TRUE(tips->isConsume());
    EXPECT_EQ(tips->itemNum(), 10);
    EXPECT_EQ(tips->iOSKey(), "ios.tips");
    // Of the two store keys in the row, this build uses the Android one and not ios.tips.
    EXPECT_EQ(TDPurchaseTable::GetConfigKey(*tips), "and_tips");
    EXPECT_EQ(TDPurchaseTable::GetPurchaseDataByKey("nope"), nullptr);
    // An unknown store key gives null without a warning, whereas GetData warns about an unknown
    // Id, as the next test shows.
    EXPECT_EQ(log.CountOfType(Engine::LogKind::Warning), 0);

    // A second parse replaces the rows instead of adding to them, and the key text that was
    // already built has to go with them.
    TDPurchaseTable::ParseText(kPurchaseHeader + "gold\t4\tic\t1\t0\t1\t199\tsvc\t100\tios.gold\tand_gold\n");
    EXPECT_EQ(TDPurchaseTable::GetAllKeyJson(), "[\"and_gold\"]");
}

// Each table's missing-key message and its level.
TEST_F(FrameworkTablesTest, MissingKeysAreReportedAtEachTablesLevel) {
    struct Case {
        const char* table;
        std::function<bool()> lookup; // true when the answer is none
        Engine::LogKind type;
        const char* message; // null: nothing logged
    };
    // SetUp has emptied the tables, so any key is missing. The tables with text keys warn, except
    // the social one, which is silent; the two guide tables, with integer keys, log an error. The
    // level in the social case is a filler that the loop doesn't read.
    const Case cases[] = {
        {"social", [] { return !TDSocialAdapterTable::GetData("x"); }, Engine::LogKind::Log, nullptr},
        {"purchase", [] { return !TDPurchaseTable::GetData("x"); }, Engine::LogKind::Warning, "Can't find key x in TDPurchase"},
        {"ad_config", [] { return !TDAdConfigTable::GetData("x"); }, Engine::LogKind::Warning, "Can't find key x in TDAdConfig"},
        {"ad_placement", [] { return !TDAdPlacementTable::GetData("x"); }, Engine::LogKind::Warning, "Can't find key x in TDAdPlacement"},
        {"ad_native_view", [] { return !TDAdNativeViewTable::GetData("x"); }, Engine::LogKind::Warning, "Can't find key x in TDAdNativeView"},
        {"ad_scene_config", [] { return !TDAdSceneConfigTable::GetData("x"); }, Engine::LogKind::Warning, "Can't find key x in TDAdSceneConfig"},
        {"app_config", [] { return !TDAppConfigTable::GetData("x"); }, Engine::LogKind::Warning, "Can't find key x in TDAppConfig"},
        {"guide", [] { return !TDGuideTable::GetData(3); }, Engine::LogKind::Error, "Can't find key 3 in TDGuide"},
        {"guide_step", [] { return !TDGuideStepTable::GetData(3); }, Engine::LogKind::Error, "Can't find key 3 in TDGuideStep"},
    };
    for (const auto& c : cases) {
        // Clearing before each lookup makes the single line checked below the work of that lookup.
        log.Clear();
        EXPECT_TRUE(c.lookup()) << c.table;
        const auto lines = log.lines();
        if (c.message == nullptr) {
            EXPECT_TRUE(lines.empty()) << c.table;
            continue;
        }
        // Has to stop the test when the count is wrong, because lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u) << c.table;
        EXPECT_EQ(lines[0].message, c.message);
        EXPECT_EQ(lines[0].type, c.type) << c.table;
    }
    // The ad layer falls back to the tag when the framework's scene table lacks it.
    EXPECT_EQ(TDAdSceneConfigTable::SceneIdOf("level_end"), "level_end");
}

// Twelve columns. Birthday holds year, month and day joined by "_", and may be empty.
const std::string kAdHeader = "a\tb\tc\td\te\tf\tg\th\ti\tj\tk\tl\n"
                              "string\tint\tstring\tstring\tint\tstring\tint\tstring\tbool\tbool\tstring\tstring\n"
                              "Id\tAdType\tAdInterface\tAdPlatform\tEcpm\tKeyword\tGender\tBirthday\tForFamilies\tForChild\tUnitIDAndroid\tUnitIDIos\n";

// Keeps the order of the rows, so comparing the ids also checks the order in which a query returns
// them.
std::vector<std::string> AdIds(const std::vector<TDAdConfigTable::RowPtr>& rows) {
    std::vector<std::string> ids;
    for (const auto& row : rows) ids.push_back(row->id());
    return ids;
}

TEST_F(FrameworkTablesTest, AdUnitsByPlatformInterfaceAndType) {
    // The platform cells differ in case and in surrounding blanks on purpose, and the rows of the
    // two platforms are interleaved, so the queries have to normalise the names and still keep
    // file order.
    TDAdConfigTable::ParseText(kAdHeader + "o1\t1\tInterMain\tOther\t10\t\t0\t\t0\t0\tu1\ti1\n"
                                           "o2\t2\tRewardMain\tOther\t10\t\t0\t\t0\t0\tu2\ti2\n"
                                           "t1\t1\tInterMain\t ToRVane \t90\t\t0\t2001_2_3\t0\t1\tu3\ti3\n"
                                           "o3\t1\tInterMain\tother\t10\t\t0\t2001_2\t0\t0\tu4\ti4\n"
                                           "t2\t2\tRewardMain\tTORVANE\t50\t\t0\t\t0\t0\tu5\ti5\n");
    const auto t1 = TDAdConfigTable::GetData("t1");
    ASSERT_NE(t1, nullptr);
    EXPECT_EQ(t1->adPlatform(), " torvane "); // lower-cased, blanks kept
    // 2001_2_3 has three parts and counts as a date; the checks below read them back as year,
    // month and day.
    EXPECT_TRUE(t1->isBirthDayConfiged());
    EXPECT_EQ(t1->GetBirthDayTime().year, 2001);
    EXPECT_EQ(t1->GetBirthDayTime().month, 2);
    EXPECT_EQ(t1->GetBirthDayTime().day, 3);
    EXPECT_TRUE(t1->forChild());
    EXPECT_EQ(t1->unitIDIos(), "i3");
    EXPECT_FALSE(TDAdConfigTable::GetData("o3")->isBirthDayConfiged()); // two parts: no date

    // Blanks and case are ignored on both sides of the comparison: the stored name of t1 still has
    // its blanks, the name asked for has leading ones, and t1 is found all the same.
    EXPECT_EQ(AdIds(TDAdConfigTable::GetAdDataByPlatform("  Torvane")), (std::vector<std::string>{"t1", "t2"}));
    EXPECT_EQ(AdIds(TDAdConfigTable::GetAdDataByPlatformAndType("torvane", 2)), (std::vector<std::string>{"t2"}));
    // Rows written with "Other" and "other" belong to one platform; o2 shares it but drops out
    // because its type is 2.
    EXPECT_EQ(AdIds(TDAdConfigTable::GetAdDataByPlatformAndType("other", 1)), (std::vector<std::string>{"o1", "o3"}));
    EXPECT_EQ(AdIds(TDAdConfigTable::GetAdDataByInterface("InterMain")), (std::vector<std::string>{"o1", "t1", "o3"}));
    EXPECT_TRUE(TDAdConfigTable::GetAdDataByInterface("intermain").empty()); // case-sensitive

    // The setter changes the row itself. The value read from the iOS column, i3, is replaced too,
    // so both getters give the new unit.
    t1->unitID("fresh");
    EXPECT_EQ(t1->unitID(), "fresh");
    EXPECT_EQ(t1->unitIDIos(), "fresh");
}

// One bad date ends nothing: that row is skipped with an error naming it.
TEST_F(FrameworkTablesTest, AdUnitWithAnImpossibleBirthdayIsSkipped) {
    // The dates cover the calendar rules: 2000 is divisible by 400 and has a 29 February, while
    // 1900 is divisible by 100 but not by 400 and has none. 30 February and month 13 don't exist
    // in any year. Row e has no date at all, which is allowed.
    TDAdConfigTable::ParseText(kAdHeader + "a\t0\tBannerMain\tX\t1\t\t0\t2000_2_29\t0\t0\tu\tu\n"
                                           "b\t1\tInterMain\tX\t1\t\t0\t2001_2_30\t0\t0\tu\tu\n"
                                           "c\t1\tInterMain\tX\t1\t\t0\t1900_2_29\t0\t0\tu\tu\n"
                                           "d\t2\tRewardMain\tX\t1\t\t0\t2001_13_1\t0\t0\tu\tu\n"
                                           "e\t2\tRewardMain\tX\t1\t\t0\t\t0\t0\tu\tu\n");
    EXPECT_EQ(AdIds(TDAdConfigTable::dataList()), (std::vector<std::string>{"a", "e"}));
    EXPECT_EQ(TDAdConfigTable::count(), 2);
    EXPECT_TRUE(TDAdConfigTable::GetData("a")->isBirthDayConfiged()); // a leap day
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "Skip row at line 5 of ad_config (Id b): Birthday \"2001_2_30\" is no valid date"), 1);
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "(Id c)"), 1);
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "(Id d)"), 1);
    // Skipped rows don't make the load a failure; success is still reported, once.
    EXPECT_EQ(log.Count("Parse Success TDAdConfig"), 1);
}

TEST_F(FrameworkTablesTest, AdUnitsRebuiltFromSettings) {
    TDAdConfigTable::ParseText(kAdHeader + "old\t0\tBannerMain\tX\t1\t\t0\t\t0\t0\tu\tu\n");
    // Replaces the table's contents with entries built in code instead of parsed text. The second
    // entry repeats the id r1 with another type and other units, so the checks below can tell
    // which of the two was kept.
    TDAdConfigTable::RefreshDataList({
        {"r1", AdType::RewardedVideo, "RewardMain", "Torvane", 70, "and-1", "ios-1"},
        {"r1", AdType::Interstitial, "InterMain", "Torvane", 10, "and-2", "ios-2"},
        {"b1", AdType::Banner, "BannerMain", "Torvane", 5, "and-3", "ios-3"},
    });
    // The parsed row "old" is gone, and of the two r1 entries the first one stays, as with
    // duplicate ids in a parsed table.
    EXPECT_EQ(AdIds(TDAdConfigTable::dataList()), (std::vector<std::string>{"r1", "b1"}));
    const auto r1 = TDAdConfigTable::GetData("r1");
    EXPECT_EQ(r1->adType(), AdType::RewardedVideo);
    EXPECT_EQ(r1->adPlatform(), "torvane");
    EXPECT_EQ(r1->unitIDIos(), "and-1"); // both platforms get the Android unit
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "Invaild,  TDConfigTable Id already exists r1"), 1);

    // An empty list is a valid input and empties the table; the earlier rows are not kept as a
    // fallback.
    TDAdConfigTable::RefreshDataList({});
    EXPECT_EQ(TDAdConfigTable::count(), 0);
    EXPECT_TRUE(TDAdConfigTable::dataList().empty());
}

TEST_F(FrameworkTablesTest, GuidesAndTheirSteps) {
    TDGuideTable::ParseText("a\tb\tc\td\te\nint\tstring\tstring\tint\tstring\nId\tTrigger\tCommonParam\tRequireGuideId\tJumpTrigger\n"
                            "1\tPanelOpen:Chat\tp\t0\t\n2\tLevel:3\t\t1\tLevel:10\n");
    const auto guide = TDGuideTable::GetData(2);
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->requireGuideId(), 1);
    EXPECT_EQ(guide->jumpTrigger(), "Level:10");

    // The steps of guides 1 and 2 are interleaved in the file, so picking a guide's steps has to
    // go by GuideID and can't take a run of neighbouring rows.
    TDGuideStepTable::ParseText("a\tb\tc\td\te\tf\tg\nint\tint\tstring\tstring\tstring\tint\tbool\n"
                                "Id\tGuideID\tTrigger\tCommand\tCommonParam\tRequireStepId\tKeyFrame\n"
                                "101\t1\tt\tc\t\t0\t0\n201\t2\tt\tc\t\t0\t1\n102\t1\tt\tc\t\t101\t1\n"
                                "202\t2\tt\tc\t\t201\t0\n103\t1\tt\tc\t\t102\t0\n");
    // Drops what the two parses logged, so that the check for an empty log covers the step queries
    // alone.
    log.Clear();
    std::vector<int> steps;
    for (const auto& step : TDGuideStepTable::GetDataAsGuideID(1)) steps.push_back(step->id());
    EXPECT_EQ(steps, (std::vector<int>{101, 102, 103}));
    // Within a guide the ids rise in file order and each later step requires the one before it, so
    // first and last are the same steps by any of these orders.
    EXPECT_EQ(TDGuideStepTable::GetGuideFirstStep(1)->id(), 101);
    EXPECT_EQ(TDGuideStepTable::GetGuideLastStep(2)->id(), 202);
    EXPECT_TRUE(TDGuideStepTable::GetGuideLastStep(2)->requireStepId() == 201);
    // A guide without steps gives null for its first and last step and an empty list, and nothing
    // is logged; GetData with an unknown step id would log an error.
    EXPECT_EQ(TDGuideStepTable::GetGuideFirstStep(3), nullptr);
    EXPECT_EQ(TDGuideStepTable::GetGuideLastStep(3), nullptr);
    EXPECT_TRUE(TDGuideStepTable::GetDataAsGuideID(3).empty());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(TDGuideStepTable::GetData(102)->keyFrame());
}

// App entries and their details share this one key and value layout: a detail's key is the app's
// identifier followed by a suffix such as .name or .icon.
const std::string kAppHeader = "k\tv\nstring\tstring\nId\tValue\n";

TEST_F(FrameworkTablesTest, AppEntriesWithLocalisedNamesAndARandomPick) {
    Engine::EngineTestScope engine; // the language choice is stored in the preference store
    // The identifier belongs to the whole process, so it is saved here and put back at the end of
    // the test.
    const std::string ownIdentifier = Engine::Application::identifier();
    // Makes the row com.self the running app, which the extension list has to leave out.
    Engine::Application::identifier("com.self");
    I18Mgr::S().SetLang("fr");
    TDAppConfigTable::ParseText(kAppHeader + "com.self\tAndroid\ncom.wood\tUniversal\ncom.none\tiOS\ncom.cards\tAndroid\n"
                                             "com.wood.name\tWood\ncom.wood.name_fr\tBois\ncom.wood.desc\tBlocks\n"
                                             "com.wood.version\t2\ncom.wood.icon\ticon.png\ncom.self.name\tMe\n");
    std::vector<std::string> entries;
    for (const auto& e : TDAppConfigTable::GetConfigHandlerList()) entries.push_back(e.identifier());
    // A row becomes an entry through its value: Android and Universal are accepted here, iOS is
    // not, so com.none is missing. Detail rows such as com.wood.name don't become entries either.
    EXPECT_EQ(entries, (std::vector<std::string>{"com.self", "com.wood", "com.cards"}));
    const auto& others = TDAppConfigTable::GetExtensionConfigList();
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(others[0].identifier(), "com.wood");
    EXPECT_EQ(others[1].identifier(), "com.cards");

    const auto* wood = TDAppConfigTable::GetConfigHandler("com.wood");
    ASSERT_NE(wood, nullptr);
    log.Clear();
    // With the language fr, the name is looked up under com.wood.name_fr first.
    EXPECT_EQ(wood->name(), "Bois");
    // Version and icon have no French rows and still cause no warning, so they are read by their
    // plain keys without a language suffix.
    EXPECT_EQ(wood->version(), "2");
    EXPECT_EQ(wood->icon(), "icon.png");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(wood->desc(), "Blocks"); // no French row: the plain one, after one warning
    EXPECT_EQ(log.Count(Engine::LogKind::Warning, "Can't find key com.wood.desc_fr in TDAppConfig"), 1);
    // The download key ends in the platform, com.wood.download_android. Without such a row the
    // answer is an empty text after a warning.
    EXPECT_EQ(wood->download_url(), "");
    EXPECT_EQ(log.Count(Engine::LogKind::Warning, "Can't find key com.wood.download_android in TDAppConfig"), 1);
    I18Mgr::S().SetLang("en");
    // The same entry answers in the new language without a reload, so the name is looked up at the
    // time of the call and not stored in the entry.
    EXPECT_EQ(wood->name(), "Wood");

    // The pick is the entry at the shared sequence's next Range(0, count):
    // the same seed, the same app, and over several seeds both apps come up.
    std::vector<std::string> picked;
    for (std::int32_t seed = 1; seed <= 12; ++seed) {
        RandomHelper::seed(seed);
        // Draws the number that the pick should use; the 2 is the count of other apps. Seeding
        // again afterwards restarts the sequence, since otherwise the pick would get the second
        // number.
        const int expected = RandomHelper::Range(0, 2);
        RandomHelper::seed(seed);
        const auto* pick = TDAppConfigTable::GetRandomExtensionConfig();
        ASSERT_NE(pick, nullptr);
        EXPECT_EQ(pick->identifier(), others[static_cast<std::size_t>(expected)].identifier());
        picked.push_back(pick->identifier());
    }
    // Guards against a pick that stays on one entry: each of the two apps has to come up at least
    // once in the twelve seeds.
    EXPECT_NE(std::count(picked.begin(), picked.end(), "com.wood"), 0);
    EXPECT_NE(std::count(picked.begin(), picked.end(), "com.cards"), 0);

    // A re-read shows only after Reset; with only the app itself there is nothing to pick.
    TDAppConfigTable::ParseText(kAppHeader + "com.self\tAndroid\n");
    // Still the three entries of the first read, although the table now has a single row.
    EXPECT_EQ(TDAppConfigTable::GetConfigHandlerList().size(), 3u);
    // Drops the derived entries so that the next call builds them from the current rows. Nothing
    // obtained from the earlier lists, such as others or wood, is used after this point.
    TDAppConfigTable::Reset();
    EXPECT_EQ(TDAppConfigTable::GetConfigHandlerList().size(), 1u);
    EXPECT_TRUE(TDAppConfigTable::GetExtensionConfigList().empty());
    // With no other app to choose from the answer is null, so callers have to check it.
    EXPECT_EQ(TDAppConfigTable::GetRandomExtensionConfig(), nullptr);
    Engine::Application::identifier(ownIdentifier);
}

} // namespace
} // namespace Ostrel
