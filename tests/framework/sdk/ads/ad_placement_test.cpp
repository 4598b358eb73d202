#include "ads_fixture.h"

namespace Ostrel::adtest {
namespace {

using PlacementTest = AdsTest;

TEST_F(PlacementTest, OwnAndGroupIntervalsCountFromStartUpAndFromEachShow) {
    AdsMgr& ads = StartAds(DefaultAdRows(), PlacementRow("Own", "Reward0", "", 10, -1) + PlacementRow("G1", "Inter0", "", 10, 2) +
                                                PlacementRow("G2", "Inter0", "", 20, 2) + PlacementRow("Free", "Reward0", "", 0, -1) +
                                                PlacementRow("Never", "Reward0", "", -5, 3));
    AdPlacement* own = ads.GetAdPlacement("Own");
    AdPlacement* g1 = ads.GetAdPlacement("G1");
    AdPlacement* g2 = ads.GetAdPlacement("G2");
    // A group that never showed has time 0: its interval counts from start-up.
    EXPECT_FLOAT_EQ(g1->lastShowTime(), 0.0f);
    EXPECT_FALSE(own->IsTimeShowAble());
    EXPECT_TRUE(ads.GetAdPlacement("Free")->IsTimeShowAble());
    EXPECT_TRUE(ads.GetAdPlacement("Never")->IsTimeShowAble());
    engine.AdvanceSeconds(10.1);
    EXPECT_TRUE(own->IsTimeShowAble());
    EXPECT_TRUE(g1->IsTimeShowAble());
    EXPECT_FALSE(g2->IsTimeShowAble());

    // A show on one placement of a group starts the interval of both.
    g1->RecordShowTime();
    EXPECT_FALSE(g1->IsTimeShowAble());
    EXPECT_FLOAT_EQ(g2->lastShowTime(), g1->lastShowTime());
    own->RecordShowTime();
    EXPECT_FALSE(own->IsTimeShowAble());
    EXPECT_FLOAT_EQ(ads.GetAdPlacement("Free")->lastShowTime(), 0.0f); // own times are not shared
    engine.AdvanceSeconds(10.1);
    EXPECT_TRUE(g1->IsTimeShowAble());
    EXPECT_FALSE(g2->IsTimeShowAble());
    EXPECT_TRUE(own->IsTimeShowAble());
    engine.AdvanceSeconds(10.0);
    EXPECT_TRUE(g2->IsTimeShowAble());
    // No interval: never refused, however often it shows.
    ads.GetAdPlacement("Free")->RecordShowTime();
    EXPECT_TRUE(ads.GetAdPlacement("Free")->IsTimeShowAble());
}

} // namespace
} // namespace Ostrel::adtest
