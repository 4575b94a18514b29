#include "ThemedFixture.h"

#include "alerts/CSAlertRewardAnim.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "slots/engine/CSReelAutoSpin.h"

using T = CSSymbolType;

namespace {

class AutoSpinFreeGamesTest : public ThemedFixture {
protected:
    void SetUp() override
    {
        ThemedFixture::SetUp();
        OpenFixture("CSReels");
    }

    engine::Vec2 SpinButtonCentre() { return Panel().spinButton->Owner().Rect().WorldBounds().Center(); }
    void PointerDown()
    {
        World().GetInput().QueuePointer(engine::Input::PointerAction::Down, SpinButtonCentre());
        StepFrames(1);
    }
    void PointerUp()
    {
        World().GetInput().QueuePointer(engine::Input::PointerAction::Up, SpinButtonCentre());
        StepFrames(2);
    }
    // Reel kinds for each coming evaluation, in order; the last one stays.
    void PlanReels(std::vector<std::vector<CSSymbolType>> plan)
    {
        ForceReels(plan.front());
        auto remaining = std::make_shared<std::vector<std::vector<CSSymbolType>>>(plan.begin() + 1, plan.end());
        Reels()->linesFound.SubscribeForever(
            [this, remaining](PaylineList const&, bool) {
                if (remaining->empty())
                    return;
                ForceReels(remaining->front());
                remaining->erase(remaining->begin());
            },
            Reels());
    }
};

std::vector<CSSymbolType> const kLosing { T::Symbol_8, T::Symbol_9, T::Symbol_8, T::Symbol_9, T::Symbol_8 };

} // namespace

TEST_F(AutoSpinFreeGamesTest, HoldingTheSpinButtonStartsAutoSpinOnlyAfterTheHoldDuration)
{
    ForceLosingReels();
    auto* holder = Reels()->Owner().GetComponent<CSReelAutoSpin>();
    ASSERT_NE(holder, nullptr);
    ASSERT_FLOAT_EQ(holder->holdDuration, 1.1f);

    // 1.0 s: no auto spin and no spin while held; the release is a plain press.
    PointerDown();
    Step(1.0);
    EXPECT_FALSE(Reels()->autoSpin());
    EXPECT_EQ(Reels()->spinsCount, 0);
    PointerUp();
    EXPECT_FALSE(Reels()->autoSpin());
    EXPECT_EQ(Reels()->spinsCount, 1);
    EXPECT_TRUE(Sent("autospins_on").empty());
    Step(3);

    // 1.1 s: auto spin and its first spin at once, while still held; the release adds none.
    PointerDown();
    Step(1.1);
    EXPECT_TRUE(Reels()->autoSpin());
    EXPECT_EQ(Reels()->spinsCount, 2);
    PointerUp();
    EXPECT_EQ(Reels()->spinsCount, 2);
    ASSERT_EQ(Sent("autospins_on").size(), 1u);
    EXPECT_EQ(Sent("autospins_on")[0].parameters["bet"], 100);
}

TEST_F(AutoSpinFreeGamesTest, PressDuringAutoSpinStopsItAfterTheSpinUnderWay)
{
    ForceLosingReels(); // no line: each spin follows the last at once
    double const before = Settings().coins();
    Reels()->OnAutoSpin();
    Step(2.5); // the first spin is over and the second rolls
    ASSERT_EQ(Reels()->spinsCount, 2);
    ASSERT_FALSE(Reels()->enable());

    PointerDown();
    EXPECT_FALSE(Reels()->autoSpin());
    PointerUp();
    Step(6);
    EXPECT_EQ(Reels()->spinsCount, 2); // neither the release nor the loop started another
    EXPECT_TRUE(Reels()->enable());    // the spin under way completed
    EXPECT_DOUBLE_EQ(Settings().coins(), before - 200);
    auto const off = Sent("autospins_off");
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].parameters["stop _reason"], "SpinButton");
    EXPECT_EQ(off[0].parameters["autospins _amount"], 2);
    EXPECT_EQ(Reels()->autoSpinsCount, 0);
}

TEST_F(AutoSpinFreeGamesTest, BigWinStopsAutoSpinBeforeItsWindowOpens)
{
    auto& window = RecordBigWins();
    ForceReels(T::SymbolWild); // five wilds on all five lines: 10 x the bet
    Reels()->OnAutoSpin();
    Step(3);
    ASSERT_EQ(window.wins.size(), 1u);
    EXPECT_DOUBLE_EQ(window.wins[0], 1000);
    EXPECT_FALSE(window.autoSpinWhenShown[0]);
    auto const off = Sent("autospins_off");
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].parameters["stop _reason"], "BigWin");
    Step(8);
    EXPECT_EQ(Reels()->spinsCount, 1);
}

TEST_F(AutoSpinFreeGamesTest, FreeGamesPayTheirMultipliedTotalOnceThroughTheRewardWindow)
{
    // Six free spins: wins of 100, 0 and 50, then three without a line, at the multiplier 2.
    PlanReels({ { T::Symbol_3, T::Symbol_3, T::Symbol_3, T::Symbol_8, T::Symbol_9 }, kLosing,
        { T::Symbol_4, T::Symbol_4, T::Symbol_4, T::Symbol_8, T::Symbol_9 }, kLosing });
    CountEvaluations();
    double const before = Settings().coins();
    Reels()->SetSpins(6);
    Reels()->SetFreeGame(true);
    EXPECT_EQ(FreePanel().multiplier(), 2);
    EXPECT_FALSE(Panel().enableSpin());
    Step(40);

    EXPECT_EQ(evaluations, (std::vector<int> { 5, 0, 5, 0, 0, 0 }));
    EXPECT_FALSE(Reels()->freeGame());
    EXPECT_EQ(FreePanel().freeSpins(), 0);
    EXPECT_DOUBLE_EQ(Settings().coins(), before); // no bet taken, nothing paid before the window
    EXPECT_EQ(Reels()->spinsCount, 6);
    EXPECT_EQ(Sent("freespins_start").size(), 1u);

    auto* window = dynamic_cast<CSAlertRewardAnim*>(CSAlertsManager::Instance()->Head());
    ASSERT_NE(window, nullptr);
    EXPECT_DOUBLE_EQ(window->reward(), 300);
    EXPECT_EQ(CSAlertsManager::Instance()->Count(), 1u);
    Step(1);
    window->OnCollect();
    window->OnCollect();
    Step(2);
    EXPECT_DOUBLE_EQ(Settings().coins(), before + 300);
    EXPECT_TRUE(Panel().enableSpin());
    EXPECT_EQ(FreePanel().multiplier(), 2);
}

struct ScatterCase {
    char const* name;
    std::vector<CSCell> scatters;
    int added;
};

class FreeSpinScatterTest : public AutoSpinFreeGamesTest, public testing::WithParamInterface<ScatterCase> { };

TEST_P(FreeSpinScatterTest, ThreeOrMoreScattersAddOneSpin)
{
    ForceLosingReels();
    Reels()->SetSpins(4);
    Reels()->SetFreeGame(true);
    // Columns alternate two kinds, so no line runs; then the scatters.
    SetGrid({ kLosing, kLosing, kLosing });
    for (auto cell : GetParam().scatters)
        Reels()->CellToSymbol(cell)->SetType(T::SymbolScatter);
    Reels()->FindPayLines(); // no line: the next free spin starts at once and takes one
    EXPECT_EQ(FreePanel().freeSpins(), 4 + GetParam().added - 1);
}

INSTANTIATE_TEST_SUITE_P(Counts, FreeSpinScatterTest,
    testing::Values(ScatterCase { "Two", { { 0, 2 }, { 2, 0 } }, 0 }, ScatterCase { "Three", { { 0, 2 }, { 2, 0 }, { 4, 2 } }, 1 },
        ScatterCase { "Five", { { 0, 2 }, { 2, 0 }, { 4, 2 }, { 0, 0 }, { 4, 0 } }, 1 }),
    [](auto const& testCase) { return std::string(testCase.param.name); });

TEST_F(AutoSpinFreeGamesTest, FreeGamesStartedDuringAutoSpinEndItWithoutAReport)
{
    ForceLosingReels();
    Reels()->OnAutoSpin();
    Step(0.5);
    Reels()->SetSpins(3);
    Reels()->SetFreeGame(true);
    EXPECT_FALSE(Reels()->autoSpin());
    EXPECT_EQ(Reels()->autoSpinsCount, 0);
    EXPECT_TRUE(Sent("autospins_off").empty());
    EXPECT_EQ(Sent("freespins_start").size(), 1u);
    // Auto spin cannot come back while the free games run.
    Reels()->OnAutoSpin();
    EXPECT_FALSE(Reels()->autoSpin());
    Step(20);
    EXPECT_FALSE(Reels()->freeGame());
    EXPECT_FALSE(Reels()->autoSpin());
    EXPECT_EQ(Reels()->spinsCount, 4); // the paid spin under way and three free ones
}
