/*
 * Plays Egypt's screen through its controller and panels and follows the coins: the bet taken,
 * line wins held by the bottom panel, big wins and level-up rewards paid by their windows, and
 * experience gained. Symbols are either laid out by SetGrid and evaluated at once with
 * FindPayLines, or fixed for the coming roll with ForceReels and spun. Expected amounts come from
 * the machine's own definition, so they follow its pay table. The order of reading matters
 * throughout: balance and bet are noted before the action, and time is stepped only where a window
 * or a count needs it.
 */
#include "SlotScreenFixture.h"

#include "alerts/CSAlert.h"
#include "alerts/CSAlertsManager.h"
#include "alerts/CSBigWinAlert.h"
#include "engine/ui/Text.h"
#include "player/CSUtilities.h"
#include "slots/controls/CSGambleBottomPanels.h"
#include "alerts/CSLevelUpAlert.h"
#include "slots/engine/CSFindMatchManager.h"
#include "slots/engine/CSFreeGamePanel.h"
#include "slots/machines/MachineDefinition.h"

#include <algorithm>

using T = CSSymbolType;

namespace {

class SlotScreenTest : public SlotScreenFixture {
protected:
    void SetUp() override
    {
        SlotScreenFixture::SetUp();
        OpenMachine("Egypt");
        // The same content the screen was built from, so the expected pays and the pays on screen
        // have one source.
        machine = content->Find("Egypt");
    }

    // The pay factor for a run of that length, to be multiplied by the line bet. The type must be
    // one the machine defines, as the lookup is dereferenced unchecked.
    float Pays(CSSymbolType type, int length) const { return machine->FindSymbol(type)->rule.Win(length); }
    // The total bet is spread evenly over all lines: a bet of 1000 on 20 lines would be 50 a line.
    double LineBet() const { return Panel().totalBet() / static_cast<double>(machine->lines.size()); }
    // Looks only at the head of the alert queue, so a window waiting behind another does not
    // count. A null head gives false, since casting null yields null.
    bool WindowOpen(std::string const& name) const
    {
        auto* head = dynamic_cast<engine::Component*>(CSAlertsManager::Instance()->Head());
        return head && head->Owner().Name() == name;
    }

    std::shared_ptr<const MachineDefinition> machine;
};

} // namespace

TEST_F(SlotScreenTest, PaidSpinTakesTheBetAndGivesExperienceEqualToIt)
{
    ForceLosingReels();
    double const before = Settings().coins();
    double const bet = Panel().totalBet();
    ASSERT_GT(bet, 0);
    // No time is stepped after this call, so the checks below show that bet, experience and spin
    // count are booked as the spin starts, not when the reels stop.
    Reels()->Spin();
    EXPECT_DOUBLE_EQ(Settings().coins(), before - bet);
    EXPECT_DOUBLE_EQ(Settings().xp(), bet);
    EXPECT_EQ(Settings().spinCount(), 1);
    EXPECT_DOUBLE_EQ(Bank().bank(), Settings().coins());
}

TEST_F(SlotScreenTest, SpinWithoutEnoughCoinsOpensTheStoreAndTakesNothing)
{
    // Adding the negative difference leaves exactly 50 whatever the balance was: b - (b - 50) =
    // 50.
    Bank().Add(-(Bank().bank() - 50), EarningType::LoseCoins, false);
    ASSERT_DOUBLE_EQ(Settings().coins(), 50);
    Reels()->Spin();
    StepFrames(2);
    EXPECT_DOUBLE_EQ(Settings().coins(), 50);
    EXPECT_DOUBLE_EQ(Settings().xp(), 0);
    EXPECT_TRUE(Reels()->enable()); // no roll started
    EXPECT_TRUE(WindowOpen("Store"));
}

TEST_F(SlotScreenTest, LineWinPaysFactorTimesLineBetAndIsHeldUntilTheNextSpin)
{
    // S9 S9 S9 across the middle row; the rest are kinds that pay nothing in twos.
    ASSERT_EQ(Pays(T::Symbol_10, 2), 0);
    ASSERT_EQ(Pays(T::Symbol_8, 2), 0);
    // The outer rows match column by column, so a line that leaves the middle row meets a
    // different kind in every next column.
    SetGrid({ { T::Symbol_10, T::Symbol_8, T::Symbol_10, T::Symbol_8, T::Symbol_10 },
        { T::Symbol_9, T::Symbol_9, T::Symbol_9, T::Symbol_10, T::Symbol_8 },
        { T::Symbol_10, T::Symbol_8, T::Symbol_10, T::Symbol_8, T::Symbol_10 } });
    // Every line whose first three cells lie in the middle row pays S9 × 3.
    int running = 0;
    // Each comparison chain adds 0 or 1, which makes this a count of the lines that start with
    // three middle-row cells.
    for (auto const& line : machine->lines)
        running += line.line[0].row == 1 && line.line[1].row == 1 && line.line[2].row == 1;
    ASSERT_GT(running, 0);
    // Every such line pays separately. With 3 lines, a factor of 5 and a line bet of 10 it would
    // be 3 * 5 * 10 = 150.
    double const expected = running * Pays(T::Symbol_9, 3) * LineBet();
    // A sum that counts as a big win would go to its window and leave the panel's win at 0, so the
    // held amount could not be checked.
    ASSERT_FALSE(Reels()->IsBigWin(expected));
    double const before = Settings().coins();
    Reels()->FindPayLines();
    EXPECT_DOUBLE_EQ(Panel().win(), expected);
    EXPECT_DOUBLE_EQ(Settings().coins(), before); // held, not paid yet
    // Forced before the spin so that the new roll brings no win of its own. The spin then pays the
    // held win and takes the bet in one go.
    ForceLosingReels();
    double const bet = Panel().totalBet();
    Reels()->Spin();
    EXPECT_DOUBLE_EQ(Settings().coins(), before + expected - bet);
    EXPECT_DOUBLE_EQ(Panel().win(), 0);
}

TEST_F(SlotScreenTest, LeadingWildsTakeTheNextSymbolsTypeAndTheRunPaysItsLength)
{
    // The middle row reads wild, wild, 5, 5, 7: the wilds become Symbol_5, and the run is four
    // long because the 7 ends it.
    SetGrid({ { T::Symbol_3, T::Symbol_4, T::Symbol_3, T::Symbol_4, T::Symbol_3 },
        { T::SymbolWild, T::SymbolWild, T::Symbol_5, T::Symbol_5, T::Symbol_7 },
        { T::Symbol_4, T::Symbol_3, T::Symbol_4, T::Symbol_3, T::Symbol_4 } });
    auto lines = CSFindMatchManager::GetPayLines(
        machine->lines, [this](CSCell c) { return Reels()->CellToSymbol(c); }, false);
    // The straight middle line: every cell in row 1.
    auto middle = std::find_if(lines.begin(), lines.end(),
        [](auto const& l) { return l->line && std::all_of(l->line->begin(), l->line->end(), [](CSCell c) { return c.row == 1; }); });
    ASSERT_NE(middle, lines.end());
    EXPECT_EQ((*middle)->type, T::Symbol_5);
    EXPECT_EQ((*middle)->count(), 4);
    // A payline's win is the bare factor; the line bet comes in only when WinAmountForPaylines
    // adds the lines up.
    EXPECT_DOUBLE_EQ((*middle)->win, Pays(T::Symbol_5, 4));
    // And the sum of every winning line at the line bet is held, or paid by the big-win window.
    Reels()->FindPayLines();
    double const sum = CSFindMatchManager::WinAmountForPaylines(lines, LineBet());
    // Other lines may pay on this grid too, and whether the sum is a big win depends on the pay
    // table. Either the window or the panel has the amount, never both.
    if (Reels()->IsBigWin(sum)) {
        auto* window = dynamic_cast<CSBigWinAlert*>(CSAlertsManager::Instance()->Head());
        ASSERT_NE(window, nullptr);
        EXPECT_NEAR(window->winInfo.WinAmount, sum, 1e-3);
        EXPECT_DOUBLE_EQ(Panel().win(), 0);
    } else {
        EXPECT_NEAR(Panel().win(), sum, 1e-6);
    }
}

TEST_F(SlotScreenTest, BonusLineBeatsScatterLineAndFreeGamesAddOneSpinForThreeScatters)
{
    auto* animation = Reels()->ReelAnimation();
    ASSERT_NE(animation, nullptr);
    auto const grid =
        std::vector<std::vector<CSSymbolType>> { { T::SymbolScatter, T::Symbol_3, T::Symbol_Bonus, T::Symbol_4, T::SymbolScatter },
            { T::Symbol_4, T::Symbol_Bonus, T::Symbol_3, T::Symbol_Bonus, T::Symbol_4 },
            { T::Symbol_3, T::SymbolScatter, T::Symbol_4, T::Symbol_3, T::Symbol_6 } };
    // Both specials reach three: bonuses at the top of column 2 and the middle of 1 and 3,
    // scatters at the top of 0 and 4 and the bottom of 1.
    SetGrid(grid);
    auto lines = CSFindMatchManager::GetPayLines(
        machine->lines, [this](CSCell c) { return Reels()->CellToSymbol(c); }, false);
    ASSERT_FALSE(lines.empty());
    // The bonus comes first with its three symbols, and the loop below makes sure that no scatter
    // line follows it.
    EXPECT_EQ(lines.front()->type, T::Symbol_Bonus);
    EXPECT_EQ(lines.front()->count(), 3);
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_NE(lines[i]->type, T::SymbolScatter);

    // The same grid in free games: no special lines, one spin added.
    Reels()->SetSpins(4);
    auto free = CSFindMatchManager::GetPayLines(
        machine->lines, [this](CSCell c) { return Reels()->CellToSymbol(c); }, true);
    // In free games a bonus or scatter entry is accepted only if it lies on a real line; one
    // without a line would be the special win that must not occur here.
    for (auto const& line : free)
        EXPECT_TRUE((line->type != T::Symbol_Bonus && line->type != T::SymbolScatter) || line->line != nullptr);
    // A free spin with three scatters and a paying middle line (so the loop waits for the
    // presentation instead of spending the next spin at once).
    Reels()->SetFreeGame(true);
    SetGrid({ { T::SymbolScatter, T::Symbol_10, T::Symbol_8, T::Symbol_10, T::SymbolScatter },
        { T::Symbol_5, T::Symbol_5, T::Symbol_5, T::Symbol_10, T::Symbol_8 },
        { T::Symbol_8, T::SymbolScatter, T::Symbol_10, T::Symbol_8, T::Symbol_10 } });
    auto* panel = Reels()->freeGamePanel.Get();
    // Read before FindPayLines and again straight after it, with no frame between, so that no free
    // spin can be spent in the meantime.
    int const before = panel->freeSpins();
    Reels()->FindPayLines();
    EXPECT_EQ(panel->freeSpins(), before + 1);
}

TEST_F(SlotScreenTest, BigWinStartsAtSevenTimesTheBet)
{
    double const bet = Panel().totalBet();
    // The limit itself counts: at a bet of 1000, a win of 7000 is big and 6990 is not.
    EXPECT_TRUE(Reels()->IsBigWin(7 * bet));
    EXPECT_FALSE(Reels()->IsBigWin(6.99 * bet));
}

TEST_F(SlotScreenTest, BigWinIsPaidOnceByItsWindowAndNotHeldByThePanel)
{
    ForceReels(T::SymbolWild); // five wilds on every line
    double const before = Settings().coins();
    double const bet = Panel().totalBet();
    SpinAndSettle(3);
    // All lines pay five wilds, so the number of lines cancels out against the line bet and the
    // win equals the factor times the total bet.
    double const win = static_cast<double>(machine->lines.size()) * Pays(T::SymbolWild, 5) * LineBet();
    ASSERT_TRUE(Reels()->IsBigWin(win));
    // The panel must hold nothing, or the next spin would pay the same win a second time.
    EXPECT_DOUBLE_EQ(Panel().win(), 0);
    ASSERT_TRUE(WindowOpen("BigWinWindow"));
    auto* window = dynamic_cast<CSBigWinAlert*>(CSAlertsManager::Instance()->Head());
    // Gives the window a second to appear before it is collected.
    Step(1.0);
    window->OnCollect();
    window->OnCollect(); // a second quick press pays nothing more
    Step(1.5);
    EXPECT_DOUBLE_EQ(Settings().coins(), before - bet + win);
    ForceLosingReels();
    Reels()->Spin(); // nothing held: the next spin pays nothing old
    EXPECT_DOUBLE_EQ(Settings().coins(), before - bet + win - bet);
}

// One betting case: the balance and step to begin with, the change asked for, and the step and
// total bet that must result.
struct StepCase {
    char const* name;
    double balance;
    int start;
    int change; // 0: ask for the start step directly
    int expectedStep;
    double expectedBet;
};

// Builds on SlotScreenTest, so every case gets its own freshly opened Egypt screen and a player at
// level 1.
class BetStepTest : public SlotScreenTest, public testing::WithParamInterface<StepCase> { };

TEST_P(BetStepTest, StepRules)
{
    auto const& c = GetParam();
    // Adds the difference, positive or negative, that brings the bank to the case's balance.
    Bank().Add(c.balance - Bank().bank(), EarningType::Spined, false);
    auto& panel = Panel();
    // Fixes the smallest bet so that the table's amounts hold whatever the machine defines: step 9
    // is 900, step 11 is 1000, step 12 is 2000.
    panel.minBet = 100;
    panel.SetStep(c.start);
    // For cases with change 0 this call is the one tested: it settles on a step the balance can
    // pay.
    panel.UpdateBet(panel.step());
    if (c.change != 0)
        panel.OnChangeMultipiler(c.change);
    EXPECT_EQ(panel.step(), c.expectedStep);
    EXPECT_DOUBLE_EQ(panel.totalBet(), c.expectedBet);
}

// Step 10 is passed over both ways: 9 goes up to 11, and 11 down to 9. From step 15 a balance of
// 2500 comes down to step 12, whose bet of 2000 fits; a balance of 50 cannot pay even step 1 but
// still stops there, at 100.
INSTANTIATE_TEST_SUITE_P(Steps, BetStepTest,
    testing::Values(StepCase { "NineUpGoesToEleven", 100000, 9, +1, 11, 1000 },
        StepCase { "ElevenStaysAtLevelOne", 100000, 11, +1, 11, 1000 }, StepCase { "ElevenDownGoesToNine", 100000, 11, -1, 9, 900 },
        StepCase { "AffordableSearch", 2500, 15, 0, 12, 2000 }, StepCase { "BrokeKeepsStepOne", 50, 15, 0, 1, 100 }),
    [](auto const& testCase) { return std::string(testCase.param.name); });

TEST_F(SlotScreenTest, TwoLevelsInOneAdditionRaiseTheLevelTwiceAndOpenOneRewardWindow)
{
    auto& xp = Xp();
    // Exactly enough for levels 1 and 2 together; the 10 added on top must be left over as
    // experience towards level 4.
    double const need = xp.MaxForLevel(1) + xp.MaxForLevel(2);
    xp.AddValue(need + 10, nullptr);
    EXPECT_EQ(Settings().level(), 3);
    EXPECT_NEAR(Settings().xp(), 10, 1e-6);
    Step(1.2); // the bar shows both level-ups, then the window opens
    ASSERT_TRUE(WindowOpen("LevelUpWindow"));
    auto* window = dynamic_cast<CSLevelUpAlert*>(CSAlertsManager::Instance()->Head());
    EXPECT_EQ(window->Level(), 3);
    // The reward is for the level reached, not the sum of both: level 3 alone gives 2700, while
    // adding level 2's 1200 would make 3900.
    EXPECT_DOUBLE_EQ(window->reward(), 2700);
    EXPECT_EQ(CSAlertsManager::Instance()->Count(), 1u);
}

TEST_F(SlotScreenTest, LevelUpRewardIsPaidOnCollect)
{
    // These two values and the 2700 for level 3 all fit 300 times the level squared: 300 * 4 =
    // 1200, 300 * 100 = 30000.
    EXPECT_DOUBLE_EQ(CSLevelUpAlert::RewardFor(2), 1200);
    EXPECT_DOUBLE_EQ(CSLevelUpAlert::RewardFor(10), 30000);
    auto& xp = Xp();
    double const before = Settings().coins();
    // Filling the bar exactly, with nothing over, is enough to raise the level.
    xp.AddValue(xp.MaxForLevel(1), nullptr);
    Step(1.2);
    auto* window = dynamic_cast<CSLevelUpAlert*>(CSAlertsManager::Instance()->Head());
    ASSERT_NE(window, nullptr);
    Step(1.0);
    window->OnCollect();
    Step(1.5);
    // Reaching level 2 pays 1200, and only once the window is collected. The empty queue shows
    // that the window has also gone.
    EXPECT_DOUBLE_EQ(Settings().coins(), before + 1200);
    EXPECT_EQ(CSAlertsManager::Instance()->Count(), 0u);
}

TEST_F(SlotScreenTest, GainDoubledByTheDoubleCoinsBonusShowsAndStaysDoubled)
{
    Settings().SetIsX2BonusActive(true);
    double const before = Bank().bank();
    // With the bonus on, 500 arrives as 1000. Settings and bank are both checked because the saved
    // balance and the one on screen are read separately.
    Bank().Add(500, EarningType::QuestCoins, true);
    EXPECT_DOUBLE_EQ(Settings().coins(), before + 1000);
    EXPECT_DOUBLE_EQ(Bank().bank(), before + 1000);
    Step(1.5); // the label's count ends on the kept balance
    auto* label = Bank().text.Get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->String(), CSUtilities::FormatNumberWithSpaces(before + 1000));
    // A bet is not a gain: it is taken once.
    Bank().Add(-100, EarningType::LoseCoins, false);
    // 1000 gained less 100 taken leaves 900; a doubled bet would leave 800.
    EXPECT_DOUBLE_EQ(Settings().coins(), before + 900);
}

// Until the card gamble exists, the gamble button opens a window that says so; the held win
// is neither lost nor paid twice, and the next spin pays it as usual.
TEST_F(SlotScreenTest, GambleBeforeTheCardGameExistsKeepsTheHeldWin)
{
    auto* gamblePanel = dynamic_cast<CSGambleBottomPanel*>(&Panel());
    ASSERT_NE(gamblePanel, nullptr) << "Egypt has the gamble bottom panel";
    // Three Symbol_9 from the left of the middle row give an ordinary line win, which the panel
    // holds instead of a big-win window.
    SetGrid({ { T::Symbol_10, T::Symbol_8, T::Symbol_10, T::Symbol_8, T::Symbol_10 },
        { T::Symbol_9, T::Symbol_9, T::Symbol_9, T::Symbol_10, T::Symbol_8 },
        { T::Symbol_10, T::Symbol_8, T::Symbol_10, T::Symbol_8, T::Symbol_10 } });
    Reels()->FindPayLines();
    double const held = Panel().win();
    ASSERT_GT(held, 0);
    double const before = Settings().coins();

    gamblePanel->OnGambleButton();
    StepFrames(2);
    ASSERT_TRUE(WindowOpen("Gamble"));
    auto* window = dynamic_cast<CSAlert*>(CSAlertsManager::Instance()->Head());
    ASSERT_NE(window, nullptr);
    // Collecting here only closes the window: the checks below expect the same held win and an
    // unchanged balance.
    window->OnCollect();
    Step(1.5);
    EXPECT_FALSE(WindowOpen("Gamble"));
    EXPECT_DOUBLE_EQ(Panel().win(), held);
    EXPECT_DOUBLE_EQ(Settings().coins(), before);

    ForceLosingReels();
    double const bet = Panel().totalBet();
    Reels()->Spin();
    // The held win is paid once by this spin, just as if the gamble button had not been pressed.
    EXPECT_DOUBLE_EQ(Settings().coins(), before + held - bet);
}
