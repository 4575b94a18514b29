/*
 * Plays the pick bonus game from the deal to the payout. Tests describe a reward table as JSON,
 * let BuildGame turn it into a machine, then tap objects and advance simulated time. A pick passes
 * its reward to the game's counters, the last pick brings up the result window, and collecting
 * there pays the bank and starts the free games. Order matters: BuildGame fills the parts that the
 * accessors read, coin values depend on the level at the moment they are read, and slides and
 * openings need enough Step time before their effect can be checked.
 */
#include "bonus/AlertTreasureScript.h"
#include "bonus/BonusAnimate.h"
#include "bonus/BonusFixture.h"
#include "bonus/BonusGame.h"
#include "bonus/BonusObject.h"
#include "bonus/BonusRandomSettings.h"
#include "bonus/BonusReward.h"
#include "bonus/CSLFBGAlertBoard.h"
#include "bonus/CSLFBSWinAlert.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/CSUtilities.h"

#include <map>
#include <set>

using nlohmann::json;

namespace {

json Reward(std::string type, double value, int amount, json extra = json::object())
{
    json record = { { "type", std::move(type) }, { "value", value }, { "amount", amount } };
    // Merged last, so a key in extra that repeats type, value or amount replaces the argument.
    record.update(extra);
    return record;
}

// The default "On" asks for a deal by amounts, yet a table whose amounts are all 0 is still dealt
// plainly.
json PickGame(int objects, json rewards, std::string deal = "On")
{
    return { { "game", "pick" }, { "objects", objects }, { "deal", std::move(deal) }, { "rewards", std::move(rewards) } };
}

class PickGameTest : public bonus_test::BonusFixture {
protected:
    // Dereferences the panel on every call, so it needs a successful BuildGame first; a rejected
    // definition leaves the panel null.
    BonusGame& Game() const { return *parts.panel->GetComponent<BonusGame>(); }
    BonusObject& Object(size_t i) const { return *Game().bonusObjects.at(i).Get(); }
    void Pick(size_t i) { Tap(Object(i).Owner()); }
    std::vector<BonusRandom> const& Table() const { return Game().RandomSettings()->BonusesRandom(); }
    CSLFBSWinAlert& Result() const { return *parts.freeSpinsWindow; }

    // How many objects hold each table entry (-1: none).
    std::map<int, int> DealtCounts() const
    {
        // An entry that no object shows is absent from the map rather than present with 0, and
        // expected maps have to leave it out too. The inner loop has no early exit, so of two
        // entries with equal data the later one would be counted.
        std::map<int, int> counts;
        for (size_t i = 0; i < Game().bonusObjects.size(); ++i) {
            auto const shown = Object(i).ShownReward();
            int entry = -1;
            for (size_t k = 0; k < Table().size(); ++k)
                if (Table()[k].data == shown)
                    entry = static_cast<int>(k);
            ++counts[entry];
        }
        return counts;
    }

    // Starts a game and waits until the panel has slid in and takes picks.
    void StartGame(int picks)
    {
        // The assertion below ends just this helper when it fails, not the calling test, which
        // then runs on with a game that takes no picks.
        Game().Appear(picks);
        Step(1.1);
        ASSERT_TRUE(Game().enable());
    }
};

// --- deals ----------------------------------------------------------------------------------

struct DealCase {
    int objects;
    char const* error; // nullptr: none
    // Keys are table indexes as DealtCounts makes them, with -1 for objects showing no entry.
    std::map<int, int> counts;
};

// The fixture is already a gtest Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class AmountExactDeal : public PickGameTest, public ::testing::WithParamInterface<DealCase> { };

TEST_P(AmountExactDeal, GivesEveryEntryItsAmountAndLogsAMismatch)
{
    auto const& c = GetParam();
    // The amounts add up to 2 + 2 + 1 = 5, so 5 objects fit exactly, 6 leave one over and 4 are
    // one short.
    BuildGame(PickGame(c.objects, json::array({ Reward("Coins", 100, 2), Reward("FreeSpins", 2, 2), Reward("Multiplier", 1, 1) })));
    EXPECT_EQ(DealtCounts(), c.counts);
    bool const less = LogContains("The number of bonus objects is less than the amount of reward data");
    bool const greater = LogContains("The number of bonus objects is greater than the amount of reward data");
    std::string const error = c.error ? c.error : "";
    // Both messages are checked in every case, so a fitting deal must log neither and a mismatch
    // must not log the opposite one.
    EXPECT_EQ(less, error == "less");
    EXPECT_EQ(greater, error == "greater");

    // Every new game deals afresh and finds the same mismatch (an object left over keeps
    // what it showed before).
    ClearLog();
    StartGame(3);
    if (!c.error) {
        EXPECT_EQ(DealtCounts(), c.counts);
    }
    EXPECT_EQ(LogContains("The number of bonus objects is less"), error == "less");
    EXPECT_EQ(LogContains("The number of bonus objects is greater"), error == "greater");
}

// With 6 objects the five rewards leave one object on -1. With 4, the first two entries use up
// every object, so entry 2 finds none and is missing from the map.
INSTANTIATE_TEST_SUITE_P(Objects, AmountExactDeal,
    ::testing::Values(DealCase { 5, nullptr, { { 0, 2 }, { 1, 2 }, { 2, 1 } } },
        DealCase { 6, "greater", { { -1, 1 }, { 0, 2 }, { 1, 2 }, { 2, 1 } } },
        // Dealing stops at the first entry that finds no free object.
        DealCase { 4, "less", { { 0, 2 }, { 1, 2 } } }));

TEST_F(PickGameTest, AmountExactDealPlacesTheRewardsAtRandom)
{
    BuildGame(PickGame(5, json::array({ Reward("Coins", 100, 4), Reward("Multiplier", 1, 1) })));
    std::set<size_t> places;
    // Entry 1 has amount 1 and so takes one place per deal. If places are equally likely, two
    // given places both stay unused through 40 deals with chance 0.6^40, so seeing fewer than 4 of
    // the 5 is roughly a one in 75 million event. Asking for all 5 would fail far more often.
    for (int deal = 0; deal < 40; ++deal) {
        Game().Deal();
        for (size_t i = 0; i < 5; ++i)
            if (Object(i).ShownReward() == Table()[1].data)
                places.insert(i);
    }
    EXPECT_GE(places.size(), 4u);
}

TEST_F(PickGameTest, TableWithoutAmountsIsDealtPlainly)
{
    BuildGame(PickGame(6, json::array({ Reward("Coins", 100, 0), Reward("FreeSpins", 2, 0) }), "On"));
    auto* table = parts.panel->GetComponent<BonusRandomSettings>();
    ASSERT_TRUE(table->IsDataEmpty());
    // The definition said "On", but amounts of 0 count as no data and switch the deal off. Six
    // objects then share two entries, so rewards repeat.
    EXPECT_EQ(table->State(), CSSwitch::Off);
    auto const counts = DealtCounts();
    EXPECT_EQ(counts.count(-1), 0u) << "every object draws a reward in a plain deal";
    EXPECT_FALSE(LogContains("The number of bonus objects"));
}

// --- counters and picks ---------------------------------------------------------------------

TEST_F(PickGameTest, CoinRewardsGrowWithTheLevel)
{
    auto coins = std::make_shared<CSBonusRewardData>();
    coins->type = BonusRewardType::Coins;
    coins->_reward = 100;
    auto spins = std::make_shared<CSBonusRewardData>();
    spins->type = BonusRewardType::FreeSpins;
    spins->_reward = 3;
    struct Case {
        int level;
        double coins;
    };
    // The same data object is read at each level, so the value must follow the current level and
    // not be kept from the first read. Level 7 gives 100 * 2 * 7 = 1400 and level 1 gives 200.
    // Level 0 is a case of its own: the same product would be 0, but 5000 is expected.
    for (auto const c : { Case { 7, 1400 }, Case { 0, 5000 }, Case { 1, 200 } }) {
        settings->SetLevel(c.level);
        EXPECT_EQ(coins->reward(), c.coins) << "level " << c.level;
        EXPECT_EQ(coins->text(), CSUtilities::FormatNumber(c.coins));
        EXPECT_EQ(spins->reward(), 3) << "free spins never scale";
    }
}

TEST_F(PickGameTest, PicksAddToTheCountersAndTakeAPickEach)
{
    BuildGame(PickGame(5, json::array({ Reward("Coins", 100, 5) })));
    settings->SetLevel(7);
    StartGame(5);
    EXPECT_EQ(Game().freeSpins(), 5) << "every game starts with 5 free spins";
    EXPECT_EQ(Game().freeSpinsLabel->String(), "5");
    EXPECT_EQ(Game().selectCount->String(), "5");
    EXPECT_FALSE(Game().coinEnable->ActiveSelf());

    // Rewards made by hand go straight to ValueChanged, so the counters are tested without
    // depending on which object was dealt what.
    auto reward = [](BonusRewardType type, double value) {
        auto data = std::make_shared<CSBonusRewardData>();
        data->type = type;
        data->_reward = value;
        return data;
    };
    Game().ValueChanged(reward(BonusRewardType::FreeSpins, 3));
    EXPECT_EQ(Game().freeSpins(), 8);
    Game().ValueChanged(reward(BonusRewardType::Multiplier, 2.9));
    EXPECT_EQ(Game().multiplier(), 2) << "only the whole part of a multiplier counts";
    EXPECT_EQ(Game().multiplierLabel->String(), "X2");
    // Stop ignores its value of 7 but still costs a pick: the four calls take the count from 5 to
    // 1.
    Game().ValueChanged(reward(BonusRewardType::Stop, 7));
    EXPECT_EQ(Game().coins(), 0);
    Game().ValueChanged(reward(BonusRewardType::Coins, 100));
    EXPECT_EQ(Game().coins(), 1400);
    EXPECT_EQ(Game().coinLabel->String(), "1 400");
    EXPECT_TRUE(Game().coinEnable->ActiveSelf());
    EXPECT_EQ(Game().select(), 1);
    EXPECT_EQ(Game().selectCount->String(), "1");
}

TEST_F(PickGameTest, LastPickEndsTheGameAndTheResultFollowsASecondLater)
{
    BuildGame(PickGame(5, json::array({ Reward("Coins", 100, 5) })));
    settings->SetLevel(7);
    auto& panel = *parts.panel;
    // Read before Appear moves the HUD, as the reference for both the shift and the return.
    float const hudRest = hud->Rect().anchoredPosition.y;

    // Appear is called directly instead of through StartGame because the first tap has to land
    // while the panel is still sliding.
    Game().Appear(1);
    Pick(0);
    EXPECT_EQ(Game().coins(), 0) << "no pick while the panel slides in";
    Step(1.1);
    EXPECT_FLOAT_EQ(panel.Rect().anchoredPosition.y, -720) << "the panel slides down over the whole screen";
    EXPECT_LT(hud->Rect().anchoredPosition.y, hudRest) << "the HUD moves aside";

    Pick(0);
    EXPECT_EQ(Game().coins(), 1400);
    EXPECT_EQ(Game().select(), 0);
    EXPECT_FALSE(Game().enable());
    // Object 1 has not been opened yet, so an ignored tap points to the finished game and not to a
    // used object.
    Pick(1);
    EXPECT_EQ(Game().coins(), 1400) << "picks after the last are ignored";

    // The two steps bracket the delay: nothing at 0.8 s, the window at 1.1 s. The quest is counted
    // along with the window, not at the last pick.
    Step(0.8);
    EXPECT_NE(ShownWindow(), &Result());
    EXPECT_EQ(bonusGameQuests, 0);
    Step(0.3);
    EXPECT_EQ(ShownWindow(), &Result());
    EXPECT_EQ(Result().reward(), 1400);
    EXPECT_EQ(bonusGameQuests, 1);
    Step(1.2);
    EXPECT_FLOAT_EQ(panel.Rect().anchoredPosition.y, 0) << "the panel slid out";
    EXPECT_FLOAT_EQ(hud->Rect().anchoredPosition.y, hudRest);
    EXPECT_TRUE(Object(0).Interactable()) << "objects close for the next game";
}

TEST_F(PickGameTest, ResultPaysOnceAndStartsTheFreeGames)
{
    BuildGame(PickGame(5, json::array({ Reward("Multiplier", 2, 1), Reward("FreeSpins", 3, 1), Reward("Coins", 100, 3) })));
    settings->SetLevel(7);
    StartGame(5);
    // Picking all five makes the totals independent of the random places: 5 + 3 = 8 free spins,
    // multiplier 2 and three coin rewards of 1400.
    for (size_t i = 0; i < 5; ++i)
        Pick(i);
    Step(1.2);
    ASSERT_EQ(ShownWindow(), &Result());
    Step(2); // the window has opened and counted
    EXPECT_EQ(Result().boardScript->freeSpins(), 8);
    EXPECT_EQ(Result().boardScript->multiplier(), 2);

    // Collect is pressed twice at once and again half a second later; one payment must come of it.
    Result().OnCollect();
    Result().OnCollect();
    Step(0.5);
    Result().OnCollect();
    ASSERT_EQ(bank->payments.size(), 1u);
    EXPECT_EQ(bank->payments[0].coins, 3 * 1400);
    EXPECT_EQ(bank->payments[0].type, EarningType::FreeSpinsCoins);
    EXPECT_TRUE(reels->freeGame());
    EXPECT_EQ(freePanel->freeSpins(), 8);
    EXPECT_EQ(freePanel->multiplier(), 2);
    EXPECT_EQ(Game().coins(), 0) << "collect resets the game";
    // The reset goes to 0 and not to the 5 free spins a new game begins with.
    EXPECT_EQ(Game().freeSpins(), 0);
    EXPECT_EQ(Game().multiplier(), 0);
    EXPECT_EQ(Result().boardScript->freeSpins(), 0);
}

TEST_F(PickGameTest, StartWindowOpensTheGameWithItsPicksOnce)
{
    BuildGame(PickGame(5, json::array({ Reward("Coins", 100, 5) })));
    auto* start = dynamic_cast<AlertTreasureScript*>(parts.startAlert);
    ASSERT_NE(start, nullptr);
    // The picks travel in the window's settings, and OnStart opens the game with them.
    start->settings = BonusDefinition::PickSettingsFor(4);
    start->Appear(nullptr);
    Step(1);
    ASSERT_EQ(ShownWindow(), start);
    start->OnStart();
    start->OnStart();
    Step(1.2);
    EXPECT_EQ(Game().select(), 4);
    EXPECT_TRUE(Game().enable());
    Pick(0);
    EXPECT_EQ(Game().select(), 3) << "the second press did not restart the game";
}

TEST_F(PickGameTest, RewardViewShowsPictureOrTextAndNeverBoth)
{
    BuildGame(PickGame(
        2, json::array({ Reward("FreeSpins", 2, 1, { { "sprite", "egypt/reward_freespins" }, { "text", "+2" } }), Reward("Stop", 0, 1) })));
    for (size_t i = 0; i < 2; ++i) {
        auto* view = dynamic_cast<BonusReward*>(Object(i).Visual()->RewardView());
        ASSERT_NE(view, nullptr);
        // The deal decides at random which object has the picture, so the expectation follows the
        // data the view holds and not the index.
        bool const hasSprite = view->Data() == Table()[0].data;
        EXPECT_EQ(view->image->Owner().ActiveSelf(), hasSprite);
        EXPECT_FALSE(view->rewardType->Owner().ActiveSelf()) << "a picture hides the text; an empty text shows nothing";
        EXPECT_FALSE(view->icon->Owner().ActiveSelf());
    }
}

TEST_F(PickGameTest, PickRevealsTheRewardAfterTheOpening)
{
    // Every object holds coins, so object 1 is sure to have the text and icon checked at the end.
    BuildGame(PickGame(3, json::array({ Reward("Coins", 100, 3) })));
    StartGame(3);
    auto* view = dynamic_cast<BonusReward*>(Object(1).Visual()->RewardView());
    auto* canvas = view->GetComponent<engine::CanvasGroup>();
    EXPECT_EQ(canvas->alpha, 0);
    Pick(1);
    EXPECT_FALSE(Object(1).Interactable());
    // At 0.4 s the opening is still playing; at 1.7 s in all the reward has faded in completely.
    Step(0.4);
    EXPECT_FALSE(view->Animate()) << "revealed once the opening has played";
    Step(1.3);
    EXPECT_TRUE(view->Animate());
    EXPECT_FLOAT_EQ(canvas->alpha, 1);
    EXPECT_TRUE(view->rewardType->Owner().ActiveSelf());
    EXPECT_TRUE(view->icon->Owner().ActiveSelf()) << "coins show their icon over the amount";
}

} // namespace
