/*
 * Plays the wheel game on the small fixture. Each press of the button takes a turn, the wheel
 * stops, and every shown arrow wins the segment under it; when the turns are used up the result
 * window follows and collecting pays and starts the free games. The tests choose where the wheel
 * stops, so each reward is known in advance. They also check the geometry of the stop, the limit
 * on arrows and the way the expanding wild travels to the free games and is cleared after them.
 */
#include "bonus/BonusFixture.h"
#include "bonus/BonusSymbolEntry.h"
#include "bonus/CSLFBGAlertBoard.h"
#include "bonus/CSLFBGMill.h"
#include "bonus/CSLFBGReward.h"
#include "bonus/CSLFBGStartAlert.h"
#include "bonus/CSLFBSWinAlert.h"
#include "bonus/CSLFBonusGame.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

#include <cmath>

using nlohmann::json;

namespace {

// Segment k of the test wheel; arrows stand three segments apart.
constexpr int kMillArrowAt = 3; // then Coins_1000 at 6 and Coins_2000 at 9
constexpr int kMillSpinAt = 4;
constexpr int kExpandWildAt = 7;
constexpr int kCoins500At = 0;

// The stop constants above are indices into this list, so moving a segment means changing them
// too. With 12 segments, arrow i wins segment (stop + 3 x i) modulo 12, and four arrows three
// apart just fit.
json MillGame()
{
    return { { "game", "mill" }, { "arrows", 4 },
        { "segments",
            { "Coins_500", "FreeSpins_2", "Multiplier_1", "MillArrow_1", "MillSpins_1", "FreeSpins_5", "Coins_1000", "ExpandWild",
                "Multiplier_2", "Coins_2000", "FreeSpins_10", "Coins_3000" } } };
}

class MillGameTest : public bonus_test::BonusFixture {
protected:
    // Every test here uses the same wheel, so the game is built once for each test before its body
    // runs.
    void SetUp() override
    {
        BonusFixture::SetUp();
        BuildGame(MillGame(), "LuckyFarm");
        ASSERT_NE(parts.panel, nullptr);
    }

    CSLFBonusGame& Game() const { return *parts.panel->GetComponent<CSLFBonusGame>(); }
    CSLFBGMill& Mill() const { return *Game().mill.Get(); }
    CSLFBGStartAlert& Start() const { return *dynamic_cast<CSLFBGStartAlert*>(parts.startAlert); }
    CSLFBSWinAlert& Result() const { return *parts.freeSpinsWindow; }
    // One more than the game's millArrows(), which counts the extra arrows without the first.
    int ShownArrows() const
    {
        int shown = 0;
        for (auto const& arrow : Mill().arrows)
            shown += arrow->ActiveSelf() ? 1 : 0;
        return shown;
    }

    // Bonus symbols on the reels open the start window; its button opens the mill.
    void OpenWith(int bonusSymbols)
    {
        reels->Owner().GetComponent<BonusSymbolEntry>()->Open(bonusSymbols);
        Step(1);
        ASSERT_EQ(ShownWindow(), &Start());
        Start().OnStart();
        Step(0.5);
    }

    // One press of the spin button, the wheel made to stop at segment stop.
    void TurnTo(int stop)
    {
        // The turn is taken at the press, so the count is compared before the wheel stops. Later a
        // MillSpins_1 segment could already have given it back.
        int const before = Game().millSpins();
        Game().OnSpin();
        ASSERT_TRUE(Game().running());
        ASSERT_EQ(Game().millSpins(), before - 1);
        // Comes after OnSpin, while the mill is running, so that this stop decides the reward.
        Mill().RoateTo(stop);
        // Has to outlast the turn; the rewards are in the totals once running() is false.
        Step(3.1);
        ASSERT_FALSE(Game().running());
    }
};

TEST_F(MillGameTest, ThreeBonusSymbolsOpenThreeTurnsFiveFreeSpinsAndOneArrow)
{
    OpenWith(3);
    EXPECT_TRUE(Game().active());
    EXPECT_EQ(Game().millSpins(), 3);
    EXPECT_EQ(Game().freeSpins(), 5);
    EXPECT_EQ(Game().mulitplier(), 1);
    EXPECT_EQ(ShownArrows(), 1);
    EXPECT_EQ(Game().millArrowsLabel->String(), "Mill \nArrows: 1");
    EXPECT_EQ(Game().millSpinLabel->String(), "Mill \nSpins: 3");

    TurnTo(kCoins500At);
    Game().OnSpin();
    // If this press took a turn, the next TurnTo would find none left. Three turns of 500 give the
    // 1500 expected below.
    Game().OnSpin(); // ignored while the mill turns
    Mill().RoateTo(kCoins500At);
    Step(3.1);
    TurnTo(kCoins500At);
    EXPECT_EQ(Game().coins(), 1500);
    EXPECT_EQ(Game().millSpins(), 0);
    Game().OnSpin();
    EXPECT_FALSE(Game().running()) << "no turn is left";

    // The result comes between 0.8 and 1.1 seconds after the last stop.
    Step(0.8);
    EXPECT_NE(ShownWindow(), &Result());
    Step(0.3);
    ASSERT_EQ(ShownWindow(), &Result());
    EXPECT_EQ(Result().reward(), 1500);
    EXPECT_EQ(Result().boardScript->freeSpins(), 5);
    EXPECT_EQ(Result().boardScript->multiplier(), 1);
    Step(0.5);
    EXPECT_FALSE(Game().active()) << "the panel faded out";
}

TEST_F(MillGameTest, TheWheelStopsWithTheChosenSegmentUnderTheFirstArrow)
{
    OpenWith(3);
    TurnTo(5);
    auto& segment = *Mill().rewards[5].Get();
    // The wheel's rotation is in degrees, while sin and cos take radians.
    float const turned = Mill().Rect().localRotation * 3.14159265f / 180.0f;
    auto const local = segment.Rect().LocalPosition();
    // Rotates the segment's position by the wheel's turn, which gives the place where the segment
    // now stands around the wheel's centre.
    float const x = local.x * std::cos(turned) - local.y * std::sin(turned);
    float const y = local.x * std::sin(turned) + local.y * std::cos(turned);
    auto const arrow = Mill().arrows[0]->Rect().LocalPosition();
    // Compares directions and not positions, so the arrow may stand at another distance from the
    // centre than the segment. The tolerance is 0.01 radians, a little over half a degree.
    EXPECT_NEAR(std::atan2(y, x), std::atan2(arrow.y, arrow.x), 0.01);
}

TEST_F(MillGameTest, MillSpinGivesAnotherTurn)
{
    OpenWith(3);
    // 3 turns - 1 for the press + 1 from the segment = 3.
    TurnTo(kMillSpinAt);
    EXPECT_EQ(Game().millSpins(), 3) << "the turn taken comes back";
    EXPECT_EQ(Game().millSpinLabel->String(), "Mill \nSpins: 3");
}

TEST_F(MillGameTest, ExtraArrowCountsInTheStopThatWinsIt)
{
    // Set by hand, because the settings for bonus symbols start without an extra arrow at any
    // count.
    Start().settings = { 3, 1, 5 }; // one extra arrow from the start: two shown
    Start().Appear(nullptr);
    Step(1);
    Start().OnStart();
    ASSERT_EQ(ShownArrows(), 2);
    TurnTo(kMillArrowAt);
    // Arrow 0 wins the extra arrow, arrow 1 the 1000 coins, and the new arrow the 2000 at once.
    EXPECT_EQ(Game().coins(), 3000);
    // Two extra arrows, the one from the settings and the one just won; the label and the shown
    // arrows count the first one as well and say 3.
    EXPECT_EQ(Game().millArrows(), 2);
    EXPECT_EQ(ShownArrows(), 3);
    EXPECT_EQ(Game().millArrowsLabel->String(), "Mill \nArrows: 3");
}

TEST_F(MillGameTest, ExtraArrowsStopAtThree)
{
    OpenWith(3);
    // Four rewards for three free places: the fourth must change nothing, as the wheel has 4
    // arrows in all and one is shown from the start.
    for (int i = 0; i < 4; ++i)
        Game().Apply(CSLFBGRewardTypes::MillArrow_1);
    EXPECT_EQ(Game().millArrows(), 3);
    EXPECT_EQ(Mill().millCount(), 3);
    EXPECT_EQ(ShownArrows(), 4);
    EXPECT_EQ(Game().millArrowsLabel->String(), "Mill \nArrows: 4");
}

TEST_F(MillGameTest, ExpandingWildReachesTheNextFreeGames)
{
    OpenWith(3);
    TurnTo(kExpandWildAt);
    EXPECT_TRUE(Game().expandWild());
    // The flag is set on the manager at the stop itself, before the result is collected.
    EXPECT_TRUE(manager->expandWild);
    // These two turns bring the 1000 coins paid below, and use up the turns so that the result
    // appears.
    TurnTo(kCoins500At);
    TurnTo(kCoins500At);
    Step(1.2);
    ASSERT_EQ(ShownWindow(), &Result());
    EXPECT_TRUE(Result().boardScript->expandWild());
    Step(2);
    Result().OnCollect();
    EXPECT_TRUE(reels->freeGame());
    // Collecting resets the game's own flag but must leave the manager's, which the free games
    // still need until EndFreeGame.
    EXPECT_TRUE(manager->expandWild) << "the free games play with it";
    ASSERT_EQ(bank->payments.size(), 1u);
    EXPECT_EQ(bank->payments[0].coins, 1000);
    EXPECT_EQ(freePanel->freeSpins(), 5);
    EXPECT_EQ(freePanel->multiplier(), 1);
    Step(0.5);
    // Collect resets the game for the next one.
    EXPECT_FALSE(Game().expandWild());
    EXPECT_EQ(Game().coins(), 0);
    EXPECT_EQ(Game().millArrows(), 0);
    EXPECT_FALSE(Result().boardScript->expandWild());
    reels->EndFreeGame();
    EXPECT_FALSE(manager->expandWild) << "the end of the free games clears it";
}

TEST_F(MillGameTest, WinnersStandThreeSegmentsApartAroundTheWheel)
{
    // Three extra arrows and the first make four winners.
    Mill().SetMillCount(3);
    auto winners = Mill().DefineWinners(10);
    ASSERT_EQ(winners.size(), 4u);
    std::vector<CSLFBGRewardTypes> types;
    for (auto* w : winners)
        types.push_back(w->type);
    // 10, 13 → 1, 16 → 4, 19 → 7
    EXPECT_EQ(types,
        (std::vector<CSLFBGRewardTypes> { CSLFBGRewardTypes::FreeSpins_10, CSLFBGRewardTypes::FreeSpins_2, CSLFBGRewardTypes::MillSpins_1,
            CSLFBGRewardTypes::ExpandWild }));
    // Looks back three segments from segment 1: 1 - 3 = -2, and -2 + 12 = 10.
    EXPECT_EQ(Mill().GetPrevRewardForArrowIndex(1, 1)->type, CSLFBGRewardTypes::FreeSpins_10) << "1 - 3 wraps to 10";
}

} // namespace
