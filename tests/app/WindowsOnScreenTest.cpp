#include "SlotScreenFixture.h"

#include "ads/RewardedAdsStandIn.h"
#include "alerts/CSAlertsManager.h"
#include "alerts/CSBigWinAlert.h"
#include "alerts/CSZLGambleAlert.h"
#include "app/ui/Windows.h"
#include "engine/ui/Polyline.h"
#include "engine/ui/Text.h"
#include "alerts/CSLevelUpAlert.h"
#include "slots/engine/CSPaylineRenderer.h"
#include "slots/engine/CSReelsAnimation.h"

using T = CSSymbolType;

namespace {

class WindowsOnScreenTest : public SlotScreenFixture {
protected:
    void SetUp() override
    {
        SlotScreenFixture::SetUp();
        OpenMachine("Egypt");
    }
    template<typename Window>
    Window* Head() const
    {
        return dynamic_cast<Window*>(CSAlertsManager::Instance()->Head());
    }
    CSPaylineRenderer* Renderer() const { return Reels()->Owner().GetComponentInChildren<CSPaylineRenderer>(); }
};

} // namespace

// Three of a kind on every line: the lines are drawn one after another over the reels, each
// with its badge, and the winning symbols burst.
TEST_F(WindowsOnScreenTest, AWinningSpinShowsItsLinesWithTheirBadgesAndBursts)
{
    ForceReels({ T::Symbol_10, T::Symbol_10, T::Symbol_10, T::Symbol_8, T::Symbol_9 });
    Audio().ClearCalls();
    Reels()->Spin();
    Step(3);
    auto* window = Head<CSBigWinAlert>(); // 22 × the bet: collect it first
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Audio().CountOf("play", "big_win"), 1u) << "the big win opens with its fanfare";
    Step(4);
    window->OnCollect();
    StepFrames(2);
    auto* renderer = Renderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(renderer->line->Enabled());
    auto* badge = renderer->Badge();
    ASSERT_NE(badge, nullptr);
    ASSERT_TRUE(badge->ActiveSelf());
    std::string const first = badge->Find("Text")->GetComponent<engine::Text>()->String();
    EXPECT_NE(first.find("LINE "), std::string::npos);
    // Drawn over every reel, with a burst on the symbols of the run.
    auto& reelsObject = Reels()->Owner();
    EXPECT_GT(renderer->Owner().SiblingIndex(), 4);
    bool burst = false;
    for (auto const& child : reelsObject.Children())
        burst = burst || child->Name() == "egypt/particle_win";
    EXPECT_TRUE(burst);
    Step(2.0); // the next line
    EXPECT_NE(badge->Find("Text")->GetComponent<engine::Text>()->String(), first);
}

// Double on the level-up window plays the placeholder advertisement; watched to its end and
// closed, the reward is doubled and collect pays it once.
TEST_F(WindowsOnScreenTest, TheLevelRewardDoubledByTheAdvertisementIsPaidOnce)
{
    auto* ads = RewardedAdsStandIn::Instance();
    ASSERT_NE(ads, nullptr);
    ASSERT_EQ(IRewardedAds::Current(), ads);
    double const before = Settings().coins();
    Xp().AddValue(Xp().MaxForLevel(1), nullptr);
    Step(1.2);
    auto* window = Head<CSLevelUpAlert>();
    ASSERT_NE(window, nullptr);
    Step(1.6);
    Tap("Windows/LevelUpWindow/BoardHolder/Board/Layout/Double");
    ASSERT_TRUE(ads->IsShowing());
    Tap("Windows/LevelUpWindow/BoardHolder/Board/Layout/Collect"); // under the advertisement: nothing
    EXPECT_DOUBLE_EQ(Settings().coins(), before);
    Step(5.1);
    Tap(*ads->CloseButton());
    EXPECT_DOUBLE_EQ(window->reward(), 2400);
    Step(1.1);
    Tap("Windows/LevelUpWindow/BoardHolder/Board/Layout/Collect");
    Tap("Windows/LevelUpWindow/BoardHolder/Board/Layout/Collect");
    Step(1);
    EXPECT_DOUBLE_EQ(Settings().coins(), before + 2400);
    EXPECT_EQ(CSAlertsManager::Instance()->Count(), 0u);
}

// The gamble's result window pays the coins won as a bonus-game reward and clears the win the
// bottom panel was holding (the gamble staked it), once.
TEST_F(WindowsOnScreenTest, TheGambleResultClearsTheHeldWinAndPaysItsCoinsOnce)
{
    auto* windows = World().Find("Windows");
    ASSERT_NE(windows, nullptr);
    auto& window = ui::GambleWinWindow(*windows, &Bank());
    window.hudPanel = engine::Handle<CSBottomPanel>(&Panel());
    Panel().SetWin(500);
    double const before = Settings().coins();
    window.Appear(1000.0f);
    ASSERT_EQ(Head<CSZLGambleAlert>(), &window);
    Step(1.6);
    window.OnCollect();
    window.OnCollect();
    Step(0.5);
    EXPECT_DOUBLE_EQ(Panel().win(), 0);
    EXPECT_DOUBLE_EQ(Settings().coins(), before + 1000);
    EXPECT_EQ(CSAlertsManager::Instance()->Count(), 0u);
}
