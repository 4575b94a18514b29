#include "ads/RewardedAdsStandIn.h"
#include "support/FrameFixture.h"

#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

namespace {

class RewardedAdsStandInTest : public testing_support::FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        ads = &World().CreateObject("Services").AddComponent<RewardedAdsStandIn>();
    }

    RewardedAdsStandIn* ads = nullptr;
    int watched = 0;
};

} // namespace

TEST_F(RewardedAdsStandInTest, InstallsItselfAndReportsTheRewardOnlyWhenClosedAfterItsEnd)
{
    ASSERT_EQ(IRewardedAds::Current(), ads);
    ads->ShowAds(CSAdReason::Double, [this] { ++watched; });
    ASSERT_TRUE(ads->IsShowing());
    ASSERT_NE(World().Find("Advertisement"), nullptr);
    EXPECT_FALSE(ads->CloseButton()->ActiveSelf());
    Step(4.9);
    EXPECT_FALSE(ads->HasEnded());
    EXPECT_FALSE(ads->CloseButton()->ActiveSelf());
    EXPECT_TRUE(ads->SkipButton()->ActiveSelf());
    Step(0.2);
    EXPECT_TRUE(ads->HasEnded());
    EXPECT_TRUE(ads->CloseButton()->ActiveSelf());
    EXPECT_EQ(watched, 0); // the reward comes with the close
    Tap(*ads->CloseButton());
    EXPECT_EQ(watched, 1);
    EXPECT_FALSE(ads->IsShowing());
    StepFrames(2);
    EXPECT_EQ(World().Find("Advertisement"), nullptr);
}

TEST_F(RewardedAdsStandInTest, ClosingEarlyOrAskingTwiceRewardsNothing)
{
    int second = 0;
    ads->ShowAds(CSAdReason::Double, [this] { ++watched; });
    ads->ShowAds(CSAdReason::Other, [&second] { ++second; }); // one at a time: dropped
    Step(2);
    Tap(*ads->SkipButton());
    EXPECT_FALSE(ads->IsShowing());
    Step(6);
    EXPECT_EQ(watched, 0);
    EXPECT_EQ(second, 0);
    // The next request plays afresh.
    ads->ShowAds(CSAdReason::Double, [this] { ++watched; });
    Step(5.1);
    ads->Close();
    EXPECT_EQ(watched, 1);
}

TEST_F(RewardedAdsStandInTest, CountsOnUnscaledTimeAndASecondServiceStandsDown)
{
    auto& copy = World().CreateObject("LateServices").AddComponent<RewardedAdsStandIn>();
    StepFrames(1);
    EXPECT_EQ(IRewardedAds::Current(), ads);
    (void)copy;
    World().GetTime().timeScale = 0; // a paused game
    ads->ShowAds(CSAdReason::Double, [this] { ++watched; });
    Step(5.1);
    EXPECT_TRUE(ads->HasEnded());
    World().GetTime().timeScale = 1;
}
