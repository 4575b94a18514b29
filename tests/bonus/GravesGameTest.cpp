/*
 * Plays the graves game on the small fixture: bonus symbols open the start window, its button
 * opens the panel, and each opened grave adds a reward to the game's totals. When no opening is
 * left the result window follows after a short delay, and collecting there pays the coins and
 * starts the free games. The hands are chosen for each test so that the totals are known or can be
 * checked whichever reward is drawn.
 */
#include "bonus/BonusFixture.h"
#include "bonus/BonusSymbolEntry.h"
#include "bonus/CSLFBGAlertBoard.h"
#include "bonus/CSZLBGGrave.h"
#include "bonus/CSZLBGStartAlert.h"
#include "bonus/CSZLBGWinAlert.h"
#include "bonus/CSZLBGZombieHand.h"
#include "bonus/CSZLBonusGame.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

using nlohmann::json;

namespace {

// Eight graves against at most five openings, so there are closed ones left to try after the last.
json GravesGame(json hands) { return { { "game", "graves" }, { "graves", 8 }, { "hands", std::move(hands) } }; }

class GravesGameTest : public bonus_test::BonusFixture {
protected:
    void Build(json hands)
    {
        BuildGame(GravesGame(std::move(hands)), "Zombieland");
        ASSERT_NE(parts.panel, nullptr);
    }
    CSZLBonusGame& Game() const { return *parts.panel->GetComponent<CSZLBonusGame>(); }
    CSZLBGGrave& Grave(size_t i) const { return *Game().graves.at(i).Get(); }
    CSZLBGStartAlert& Start() const { return *dynamic_cast<CSZLBGStartAlert*>(parts.startAlert); }
    CSZLBGWinAlert& Result() const { return *Game().alert.Get(); }
    void Open(size_t i) { Tap(Grave(i).Owner()); }

    // Goes the player's way, from symbols to start window to game, and asserts each stage before
    // the next. An ASSERT leaves only this helper, not the test that called it.
    void OpenWith(int bonusSymbols)
    {
        reels->Owner().GetComponent<BonusSymbolEntry>()->Open(bonusSymbols);
        Step(1);
        ASSERT_EQ(ShownWindow(), &Start());
        Start().OnCollect();
        Step(1.1);
        ASSERT_TRUE(Game().enable());
    }
};

TEST_F(GravesGameTest, FiveBonusSymbolsOpenFiveGravesAndTheResultFollows)
{
    // One hand with one reward takes chance out of the game: 5 graves x 500 = 2500 coins.
    Build(json::array({ { { "rewards", { "Coins_500" } } } }));
    OpenWith(5);
    EXPECT_EQ(Game().selectCount->String(), "Graves left: 5");
    EXPECT_EQ(Game().freeSpins, 5) << "every game starts with 5 free spins";
    for (size_t i = 0; i < 5; ++i)
        Open(i);
    EXPECT_EQ(Game().selectCount->String(), "Graves left: 0");
    EXPECT_EQ(Game().coins, 2500);
    ASSERT_NE(Grave(4).Hand(), nullptr) << "a hand rose from the opened grave";
    EXPECT_EQ(Grave(4).Hand()->RewardType(), CSZLBGRewardTypes::Coins_500);
    // The sixth grave, still closed, so it is the spent count that stops it and not the grave's
    // own state.
    Open(5);
    EXPECT_EQ(Game().coins, 2500) << "opens after the last are ignored";
    // Brackets the delay before the result: not there after 0.8 seconds, there after 1.1.
    Step(0.8);
    EXPECT_NE(ShownWindow(), &Result());
    Step(0.3);
    ASSERT_EQ(ShownWindow(), &Result());
    Step(1.5);
    EXPECT_FLOAT_EQ(parts.panel->Rect().anchoredPosition.y, 0) << "the panel slid out";
    // Closing the panel makes the graves ready for the next game.
    EXPECT_TRUE(Grave(0).interactable());
    EXPECT_FALSE(Grave(0).enable());
}

TEST_F(GravesGameTest, TotalsOfTheGameReachTheResultAndTheFreeGames)
{
    Build(json::array({ { { "rewards", { "Coins_500" } } } }));
    OpenWith(3);
    // Feeds the rewards in directly, one call for each of the three openings, so the sums are
    // known: free spins 5 + 3 = 8, coins 1000, multiplier 2. The third call also ends the game.
    Game().ValueChanged(CSZLBGRewardTypes::Coins_1000);
    Game().ValueChanged(CSZLBGRewardTypes::FreeSpins_3);
    Game().ValueChanged(CSZLBGRewardTypes::Multiplier_2);
    EXPECT_EQ(Game().coins, 1000);
    EXPECT_EQ(Game().freeSpins, 8);
    EXPECT_EQ(Game().multiplier, 2);
    Step(1.2);
    ASSERT_EQ(ShownWindow(), &Result());
    EXPECT_EQ(Result().reward(), 1000);
    EXPECT_EQ(Result().boardScript->freeSpins(), 8);
    EXPECT_EQ(Result().boardScript->multiplier(), 2);
    Step(2);
    Result().OnCollect();
    // The second call must add no payment; the check of the list's size below relies on it.
    Result().OnCollect();
    ASSERT_EQ(bank->payments.size(), 1u);
    EXPECT_EQ(bank->payments[0].coins, 1000);
    EXPECT_EQ(bank->payments[0].type, EarningType::BonusGame);
    EXPECT_TRUE(reels->freeGame());
    EXPECT_EQ(freePanel->freeSpins(), 8);
    EXPECT_EQ(freePanel->multiplier(), 3) << "the free games play at the game's multiplier + 1";
    EXPECT_EQ(Game().coins, 1000) << "the counters keep their values until the next game";
}

// Three to five symbols open as many graves, and more than five still open 5.
TEST_F(GravesGameTest, GraveCountByBonusSymbols)
{
    struct Case {
        int symbols;
        int graves;
    };
    for (auto const c : { Case { 3, 3 }, Case { 4, 4 }, Case { 5, 5 }, Case { 9, 5 } })
        EXPECT_EQ(BonusDefinition::GraveCountFor(c.symbols), c.graves) << c.symbols;
}

TEST_F(GravesGameTest, HandDrawsOnlyItsOwnRewardsAndSinksBackWhenClosed)
{
    Build(json::array({ { { "rewards", { "FreeSpins_5", "Multiplier_1" } } } }));
    OpenWith(3);
    for (size_t i = 0; i < 3; ++i)
        Open(i);
    ASSERT_EQ((Game().freeSpins - 5) % 5, 0);
    // Takes off the 5 spins each game starts with, then counts the FreeSpins_5 draws. With two of
    // them and one Multiplier_1, free spins are 15, (15 - 5) / 5 = 2, and 2 + 1 = 3 openings.
    int const fromSpins = (Game().freeSpins - 5) / 5;
    EXPECT_EQ(fromSpins + Game().multiplier, 3) << "each open took exactly one of the hand's rewards";
    EXPECT_EQ(Game().coins, 0);
    auto* hand = Grave(0).Hand();
    ASSERT_NE(hand, nullptr);
    // The raw pointer must not be used once the hand is gone, while the handle can still be asked.
    engine::Handle<CSZLBGZombieHand> handle(hand);
    Step(2.5); // result shown, graves closed, the hand sinks and is gone
    EXPECT_FALSE(handle.IsAlive());
}

} // namespace
