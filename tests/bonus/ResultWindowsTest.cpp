/*
 * Checks the windows that report a win: the free-spins window used by scatters and pick games, the
 * award window for bonus symbols, and the Space machine's own result window. A win reaches its
 * window from the reels, a symbol entry or a finished pick game, and the board shows it. OnCollect
 * then sends coins to the bank and free spins with their multiplier to the free-game panel.
 * Windows open and close over simulated time, so a Step has to pass before ShownWindow or the
 * layout is read.
 */
#include "bonus/BonusFixture.h"
#include "bonus/BonusGame.h"
#include "bonus/BonusObject.h"
#include "bonus/BonusSymbolEntry.h"
#include "bonus/CSCSWinAlert.h"
#include "bonus/CSLFBGAlertBoard.h"
#include "bonus/CSLFBSWinAlert.h"
#include "bonus/CSSpaceBonusGameResult.h"
#include "engine/ui/Text.h"
#include "support/Layout.h"
#include "themed/CSCSReels.h"

using nlohmann::json;

namespace {

json SevensAward()
{
    // nlohmann/json reads a braced list of pairs that begin with a string as an object and other
    // lists as arrays, so awards becomes an array of three objects. Row 1 is the one for 4
    // symbols; no row exists below 3.
    return { { "game", "sevens-award" },
        { "awards",
            { { { "symbols", 3 }, { "freeSpins", 8 }, { "coins", 1000 }, { "multiplier", 2 } },
                { { "symbols", 4 }, { "freeSpins", 12 }, { "coins", 2500 }, { "multiplier", 3 } },
                { { "symbols", 5 }, { "freeSpins", 15 }, { "coins", 5000 }, { "multiplier", 3 } } } } };
}

// All three objects get the same reward, so any tap is worth 100 * 2 * level: 200 at level 1, 400
// at level 2.
json CoinPick()
{
    return { { "game", "pick" }, { "objects", 3 }, { "deal", "On" },
        { "rewards", { { { "type", "Coins" }, { "value", 100 }, { "amount", 3 } } } } };
}

class ResultWindowsTest : public bonus_test::BonusFixture {
protected:
    // Valid after BuildGame even when the machine has no bonus game, since scatters use this
    // window as well.
    CSLFBSWinAlert& FreeSpins() const { return *parts.freeSpinsWindow; }

    // Compares screen rectangles, so it holds whatever the nesting of the parts. The caller must
    // have opened the window; badges is the number of active badges, and coins tells whether the
    // count should be visible.
    void ExpectLaidOut(CSAlertRewardAnim& window, std::string const& title, size_t badges, bool coins)
    {
        using testing_support::Inside;
        using testing_support::Overlap;
        using testing_support::ScreenRect;
        Step(2); // title and board in place
        auto* headline = window.Owner().Find("TitleHolder/Title");
        ASSERT_NE(headline, nullptr);
        EXPECT_EQ(headline->GetComponent<engine::Text>()->String(), title);
        auto& board = *window.Owner().Find("BoardHolder/Board");
        auto const area = ScreenRect(board);
        EXPECT_FALSE(Overlap(ScreenRect(*headline), area)) << "the headline stands over the board";

        std::vector<engine::Rect> shown;
        // A badge that the window lacks or has switched off is passed over, so the same check
        // serves boards with different sets of badges.
        for (auto* name : { "FreeSpins", "Multiplier", "ExpandWild" })
            if (auto* badge = board.Find(name); badge && badge->ActiveSelf())
                shown.push_back(ScreenRect(*badge->Find("Badge")));
        ASSERT_EQ(shown.size(), badges);
        // Averages the badge centres: two badges centred at 100 and 300 add 50 and 150, giving
        // 200, which must lie within one unit of the board's centre.
        float centre = 0;
        for (auto const& r : shown)
            centre += r.Center().x / static_cast<float>(shown.size());
        EXPECT_NEAR(centre, area.Center().x, 1) << "the row is centred on the board";
        auto const collect = ScreenRect(*board.Find("Layout/Collect"));
        auto* count = board.Find("Coins");
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->ActiveSelf(), coins);
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(Inside(shown[i], area));
            EXPECT_FALSE(Overlap(shown[i], collect));
            // A hidden count still has a rectangle, so overlap with it matters just when coins are
            // shown.
            if (coins)
                EXPECT_FALSE(Overlap(shown[i], ScreenRect(*count)));
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(Overlap(shown[i], shown[j]));
        }
    }

    // What the line presentation does on the first showing of a scatter line of n symbols.
    void ScatterWin(int scatters)
    {
        // Two free spins per scatter: 3 scatters give 6 and 4 give 8.
        reels->ScatterWinFreeSpins(2 * scatters);
        Step(2);
        ASSERT_EQ(ShownWindow(), &FreeSpins());
    }
};

TEST_F(ResultWindowsTest, ScatterWinOpensTheFreeSpinsWindowAndCollectStartsTheFreeGames)
{
    BuildGame(json(nullptr));
    ASSERT_EQ(reels->freeSpinWinAlert.Get(), &FreeSpins()) << "every machine's scatters award free spins";
    ScatterWin(3);
    EXPECT_EQ(FreeSpins().boardScript->freeSpins(), 6);
    EXPECT_EQ(FreeSpins().rewardLabel->String(), "") << "no coin count without coins";
    FreeSpins().OnCollect();
    EXPECT_TRUE(reels->freeGame());
    EXPECT_EQ(freePanel->freeSpins(), 6);
    // The test hands over nothing but a number of spins, so the multiplier of 2 comes with the
    // scatter award itself.
    EXPECT_EQ(freePanel->multiplier(), 2);
    EXPECT_TRUE(bank->payments.empty()) << "a scatter award carries no coins";
}

// The result windows are laid out like the big-win window: a headline saying what was won over
// the board, and on the board the coins (when there are any) over one row of badges centred on
// it, none covering another, the count or the buttons.
TEST_F(ResultWindowsTest, TheScatterWindowShowsItsFreeSpinsCentredUnderTheirHeadline)
{
    BuildGame(json(nullptr));
    ScatterWin(3);
    ExpectLaidOut(FreeSpins(), "FREE SPINS", 1, false);
}

TEST_F(ResultWindowsTest, AnAwardShowsItsCoinsOverItsCentredBadges)
{
    BuildGame(SevensAward(), "SevenSlots");
    // Four symbols select the row with 12 free spins, 2500 coins and multiplier 3, hence two
    // badges and a visible count.
    reels->Owner().GetComponent<BonusSymbolEntry>()->Open(4);
    Step(2);
    auto* award = dynamic_cast<CSAlertRewardAnim*>(ShownWindow());
    ASSERT_NE(award, nullptr);
    ExpectLaidOut(*award, "BONUS WIN", 2, true);
}

TEST_F(ResultWindowsTest, AdvertisementDoublesTheFreeSpinsOnlyWhenWatchedAndBeforeCollect)
{
    BuildGame(json(nullptr));
    ScatterWin(4);
    FreeSpins().OnFreeSpin();
    // An advertisement that was not watched must not use up the offer: the next OnFreeSpin asks
    // again, and that one doubles 8 to 16.
    ads.Finish(false);
    EXPECT_EQ(FreeSpins().freeSpins, 8) << "not watched: nothing changes";
    FreeSpins().OnFreeSpin();
    ads.Finish(true);
    EXPECT_EQ(FreeSpins().freeSpins, 16);
    EXPECT_EQ(FreeSpins().boardScript->freeSpins(), 16);
    EXPECT_EQ(ShownWindow(), &FreeSpins()) << "the window stays open";
    FreeSpins().OnFreeSpin();
    EXPECT_EQ(ads.pending, nullptr) << "doubled once";

    FreeSpins().OnCollect();
    // The doubled number has to reach the free games, not just the label on the board.
    EXPECT_EQ(freePanel->freeSpins(), 16);
}

TEST_F(ResultWindowsTest, AdvertisementFinishingAfterCollectChangesNothing)
{
    BuildGame(json(nullptr));
    ScatterWin(3);
    FreeSpins().OnFreeSpin();
    // Collecting while the advertisement is still pending settles the award at 6; the late success
    // must not turn it into 12.
    FreeSpins().OnCollect();
    ads.Finish(true);
    EXPECT_EQ(freePanel->freeSpins(), 6);
}

TEST_F(ResultWindowsTest, ScatterAfterABonusGameNeverPaysTheGameAgain)
{
    BuildGame(CoinPick());
    settings->SetLevel(2);
    auto& game = *parts.panel->GetComponent<BonusGame>();
    game.Appear(1);
    Step(1.1);
    Tap(game.bonusObjects[0]->Owner());
    // Long enough for the one-second delay after the last pick and for the window to open.
    Step(3);
    ASSERT_EQ(ShownWindow(), &FreeSpins());
    FreeSpins().OnCollect();
    Step(1);
    ASSERT_EQ(bank->payments.size(), 1u);
    EXPECT_EQ(bank->payments[0].coins, 400);
    // Collecting started free games; they are ended here so that the scatter win that follows
    // happens in normal play.
    reels->SetFreeGame(false);

    // The scatter win uses the same window that has just paid 400 coins. Any amount left in it
    // would be paid again at the second collect.
    ScatterWin(3);
    FreeSpins().OnCollect();
    EXPECT_EQ(bank->payments.size(), 1u);
}

TEST_F(ResultWindowsTest, SevensAwardPaysItsCoinsOnceAndStartsItsFreeGames)
{
    BuildGame(SevensAward(), "SevenSlots");
    auto* award = dynamic_cast<CSCSWinAlert*>(parts.startAlert);
    ASSERT_NE(award, nullptr);
    auto* entry = reels->Owner().GetComponent<BonusSymbolEntry>();
    entry->Open(2);
    Step(1);
    EXPECT_EQ(ShownWindow(), nullptr) << "two bonus symbols win nothing";

    // The argument is the number of symbols, matched against each row's symbols field, not a row
    // index.
    entry->Open(4);
    Step(2);
    ASSERT_EQ(ShownWindow(), award);
    EXPECT_EQ(award->reward(), 2500);
    EXPECT_EQ(award->boardScript->multiplier(), 3);
    award->OnCollect();
    award->OnCollect();
    ASSERT_EQ(bank->payments.size(), 1u);
    EXPECT_EQ(bank->payments[0].coins, 2500);
    EXPECT_TRUE(reels->freeGame());
    EXPECT_EQ(freePanel->freeSpins(), 12);
    EXPECT_EQ(freePanel->multiplier(), 3);
    // The board is cleared as the window closes, which takes time, so its values are read only
    // after this step.
    Step(0.5);
    EXPECT_EQ(award->boardScript->multiplier(), 0) << "the board is reset on close";
}

TEST_F(ResultWindowsTest, SevensControllerAwardsFromTheDefinitionsTable)
{
    // The themed controller must replace reels before BuildGame, which builds around the
    // controller it finds there.
    auto& object = World().CreateObject("SevensReels");
    auto* sevens = &object.AddComponent<CSCSReels>();
    sevens->freeGamePanel = engine::Handle<CSZLFreeGamePanel>(freePanel);
    reels = sevens;
    auto bonus = SevensAward();
    // 20 differs from the 12 in the shared table, so getting it back proves that the controller
    // reads this definition. The row for 5 symbols is left alone and keeps its 5000 coins.
    bonus["awards"][1]["freeSpins"] = 20;
    BuildGame(bonus, "SevenSlots");
    EXPECT_EQ(reels->Owner().GetComponent<BonusSymbolEntry>(), nullptr) << "the themed controller opens its own window";
    EXPECT_EQ(sevens->SettingsForScatter(4).freeSpins, 20);
    EXPECT_EQ(sevens->SettingsForScatter(5).coins, 5000);
}

TEST_F(ResultWindowsTest, SpaceResultCountsWithoutTheCoinSign)
{
    // Set before BuildGame because the controller's name decides which result window is built.
    machine.controller = "CSSpaceReels";
    BuildGame(CoinPick(), "Space");
    auto* space = dynamic_cast<CSSpaceBonusGameResult*>(parts.freeSpinsWindow);
    ASSERT_NE(space, nullptr);
    settings->SetLevel(1);
    auto& game = *parts.panel->GetComponent<BonusGame>();
    game.Appear(1);
    Step(1.1);
    Tap(game.bonusObjects[0]->Owner());
    // The label is compared with its final text, so the counting has to be over by now.
    Step(4);
    ASSERT_EQ(ShownWindow(), space);
    EXPECT_EQ(space->rewardLabel->String(), "200");
}

TEST_F(ResultWindowsTest, BadBonusObjectLeavesTheMachineWithoutAGame)
{
    // A faulty bonus definition is logged with file and field and does not stop the machine from
    // being built. The panel stays null, so nothing here may go through it.
    BuildGame({ { "game", "pick" }, { "objects", 3 }, { "deal", "Sometimes" }, { "rewards", json::array() } });
    EXPECT_EQ(parts.startAlert, nullptr);
    EXPECT_EQ(parts.panel, nullptr);
    EXPECT_NE(parts.freeSpinsWindow, nullptr) << "scatters still award free spins";
    EXPECT_TRUE(LogContains("data/machines/Testmachine.json: bonus.deal: 'Sometimes' is not one of On, Off"));
}

} // namespace
