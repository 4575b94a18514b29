#include "ThemedFixture.h"

#include "bonus/AnimatedObject.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Image.h"
#include "slots/engine/CSReel.h"
#include "themed/CSPirateReel.h"
#include "themed/CSPirateReels.h"
#include "themed/CSRomeReels.h"
#include "themed/CSSpaceReels.h"
#include "themed/CSSpaceReelsAimation.h"
#include "themed/CSSpaceSymbol.h"

#include <set>
#include <string>

using T = CSSymbolType;

namespace {

std::vector<CSSymbolType> const kLosing { T::Symbol_8, T::Symbol_9, T::Symbol_8, T::Symbol_9, T::Symbol_8 };

class ThemedReelsTest : public ThemedFixture {
protected:
    // Reel kinds to force after each evaluation, in order (the first applies at once).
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
    void SetHiddenRow(std::vector<CSSymbolType> const& kinds)
    {
        for (int c = 0; c < 5; ++c)
            Reels()->CellToSymbol({ c, 3 })->SetType(kinds[static_cast<size_t>(c)]);
    }
    float RowY(int row) const { return Reels()->tile.y * (0.5f + static_cast<float>(row)); }
    float ColumnX(int column) const { return Reels()->tile.x * (0.5f + static_cast<float>(column)); }
};

// One line wins (S3 x 3 across the middle row); no other line runs.
std::vector<std::vector<CSSymbolType>> const kMiddleRowWin { { T::Symbol_10, T::Symbol_8, T::Symbol_10, T::Symbol_8, T::Symbol_10 },
    { T::Symbol_3, T::Symbol_3, T::Symbol_3, T::Symbol_8, T::Symbol_9 },
    { T::Symbol_10, T::Symbol_8, T::Symbol_10, T::Symbol_8, T::Symbol_10 } };

} // namespace

// --- pirate ---------------------------------------------------------------------------------

TEST_F(ThemedReelsTest, PirateWinShiftsEveryReelRightAndTheLastComesBackFirstWithNewSymbols)
{
    OpenFixture("CSPirateReels");
    auto& pirate = Controller<CSPirateReels>();
    ForceReels(T::Symbol_10); // what drops into the new first reel
    SetGrid(kMiddleRowWin);
    auto const before = Cells();
    std::vector<CSReel*> reels;
    for (auto const& handle : pirate.reels)
        reels.push_back(handle.Get());
    CountEvaluations();
    double const coins = Settings().coins();

    pirate.FindPayLines();
    ASSERT_EQ(evaluations, std::vector<int> { 1 });
    Step(1.2); // the line shown once, then the shift
    EXPECT_TRUE(pirate.IsShifting());
    EXPECT_FALSE(pirate.enable());
    pirate.Spin(); // refused while shifting
    EXPECT_EQ(pirate.spinsCount, 0);
    Step(4);

    EXPECT_EQ(evaluations, (std::vector<int> { 1, 0 })); // evaluated again, nothing more won
    EXPECT_TRUE(pirate.enable());
    EXPECT_FALSE(pirate.IsShifting());
    ASSERT_EQ(pirate.reels.size(), 5u);
    EXPECT_EQ(pirate.reels[0].Get(), reels[4]);
    for (int c = 0; c < 5; ++c) {
        auto* reel = pirate.reels[static_cast<size_t>(c)].Get();
        if (c > 0) {
            EXPECT_EQ(reel, reels[static_cast<size_t>(c - 1)]);
        }
        EXPECT_EQ(reel->_column, c);
        EXPECT_NEAR(reel->Owner().Rect().LocalPosition().x, ColumnX(c), 1e-3);
        for (int r = 0; r < 4; ++r) {
            EXPECT_EQ((*reel)[r]->cell, CSCell(c, r));
            EXPECT_NEAR((*reel)[r]->Rect().LocalPosition().y, RowY(r), 1e-3);
        }
    }
    EXPECT_EQ(pirate.CellToSymbol({ 1, 1 }), before[0][1]);
    EXPECT_EQ(pirate.CellToSymbol({ 1, 1 })->type, T::Symbol_3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(pirate.CellToSymbol({ 0, r })->type, T::Symbol_10);
    EXPECT_DOUBLE_EQ(Settings().coins(), coins + 20); // the one line at a line bet of 20
}

TEST_F(ThemedReelsTest, PirateWaveRunsItsFramesDuringTheShiftAndIsBackOnItsFirstAfterIt)
{
    // The screen plays "<art>/wave_0".. over the reels for the shift and keeps the picture
    // there: between shifts it must show the first (clear) frame, wherever the tween stopped.
    for (int i = 0; i < 4; ++i)
        World().Sprites().Add({ "rometest/wave_" + std::to_string(i), "", { 750, 450 }, {}, false });
    OpenFixture("CSPirateReels");
    auto& pirate = Controller<CSPirateReels>();
    ASSERT_NE(pirate.waveAnimation.Get(), nullptr);
    auto const* image = pirate.waveAnimation.Get()->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    auto shown = [image] { return image->sprite ? image->sprite->name : std::string {}; };
    EXPECT_EQ(shown(), "rometest/wave_0");
    ForceReels(T::Symbol_10);
    SetGrid(kMiddleRowWin);

    pirate.FindPayLines();
    std::set<std::string> during;
    for (int k = 0; k < 400 && (during.empty() || pirate.IsShifting()); ++k) {
        Step(0.01);
        if (pirate.IsShifting())
            during.insert(shown());
    }
    EXPECT_TRUE(during.contains("rometest/wave_1"));
    EXPECT_TRUE(during.contains("rometest/wave_2"));
    Step(2);
    EXPECT_FALSE(pirate.IsShifting());
    EXPECT_EQ(shown(), "rometest/wave_0");
}

TEST_F(ThemedReelsTest, PirateWinWithAScatterLineDoesNotShiftAndStartsTheFreeGames)
{
    OpenFixture("CSPirateReels");
    auto& pirate = Controller<CSPirateReels>();
    ForceLosingReels();
    SetGrid({ { T::SymbolScatter, T::Symbol_8, T::Symbol_10, T::Symbol_8, T::SymbolScatter },
        { T::Symbol_3, T::Symbol_3, T::Symbol_3, T::Symbol_8, T::Symbol_9 },
        { T::Symbol_10, T::Symbol_8, T::SymbolScatter, T::Symbol_8, T::Symbol_10 } });
    std::vector<CSReel*> reels;
    for (auto const& handle : pirate.reels)
        reels.push_back(handle.Get());
    CountEvaluations();
    pirate.FindPayLines();
    ASSERT_EQ(evaluations, std::vector<int> { 2 }); // the scatter line and the middle row
    Step(0.5);
    EXPECT_FALSE(pirate.IsShifting());
    EXPECT_TRUE(pirate.freeGame()); // no window: the pirate starts its free games at once
    EXPECT_EQ(FreePanel().freeSpins(), 6);
    Step(4);
    for (size_t c = 0; c < 5; ++c)
        EXPECT_EQ(pirate.reels[c].Get(), reels[c]);
}

TEST_F(ThemedReelsTest, PirateSecondWinInAChainIsNeverABigWin)
{
    OpenFixture("CSPirateReels");
    auto& window = RecordBigWins();
    // All wild (1000, then 1000 again after the shift); then a first reel of S10 before the
    // wilds (S10 x 5: 100); then S8 next to S10, which ends the chain.
    PlanReels({ std::vector<CSSymbolType>(5, T::SymbolWild), std::vector<CSSymbolType>(5, T::SymbolWild),
        std::vector<CSSymbolType>(5, T::Symbol_10), std::vector<CSSymbolType>(5, T::Symbol_8) });
    CountEvaluations();
    double const coins = Settings().coins();
    Reels()->Spin();
    Step(30);
    EXPECT_EQ(evaluations, (std::vector<int> { 5, 5, 5, 0 }));
    ASSERT_EQ(window.wins.size(), 1u);
    EXPECT_DOUBLE_EQ(window.wins[0], 1000);
    // The window pays the first win; the panel paid the other two.
    EXPECT_DOUBLE_EQ(Settings().coins(), coins - 100 + 1000 + 100);
    EXPECT_TRUE(Reels()->enable());
}

TEST_F(ThemedReelsTest, PirateChainOnAHoldingPanelKeepsEveryWinOfTheChain)
{
    OpenFixture("CSPirateReels", "CSLFBottomPanel");
    // S3 S3 S3 across every line (100), then the new first reel S3 again before S3 S3 S3
    // (S3 x 4: 200), then S8 before S3: nothing.
    PlanReels({ { T::Symbol_3, T::Symbol_3, T::Symbol_3, T::Symbol_8, T::Symbol_9 }, std::vector<CSSymbolType>(5, T::Symbol_3),
        std::vector<CSSymbolType>(5, T::Symbol_8) });
    CountEvaluations();
    double const coins = Settings().coins();
    Reels()->Spin();
    Step(20);
    EXPECT_EQ(evaluations, (std::vector<int> { 5, 5, 0 }));
    EXPECT_DOUBLE_EQ(Panel().win(), 300); // held until the next spin, nothing overwritten
    ForceLosingReels();
    Reels()->Spin();
    EXPECT_DOUBLE_EQ(Settings().coins(), coins - 100 + 300 - 100);
}

// --- space ----------------------------------------------------------------------------------

TEST_F(ThemedReelsTest, SpaceWinExplodesTheRunAndTheSymbolsAboveFallIntoTheGaps)
{
    OpenFixture("CSSpaceReels");
    auto& space = Controller<CSSpaceReels>();
    ASSERT_NE(dynamic_cast<CSSpaceReelsAimation*>(space.ReelAnimation()), nullptr);
    ASSERT_NE(dynamic_cast<CSSpaceSymbol*>(space.CellToSymbol({ 0, 0 })), nullptr);
    ForceReels(T::Symbol_8); // what drops in
    SetGrid(kMiddleRowWin);
    SetHiddenRow({ T::Symbol_9, T::Symbol_10, T::Symbol_9, T::Symbol_10, T::Symbol_9 });
    auto const before = Cells();
    CountEvaluations();

    space.FindPayLines();
    ASSERT_EQ(evaluations, std::vector<int> { 1 });
    Step(1.8); // the lines for 1.5 s, then the explosion
    EXPECT_FALSE(space.enable());
    Step(2);

    EXPECT_EQ(evaluations, (std::vector<int> { 1, 0 }));
    EXPECT_TRUE(space.enable());
    auto const after = Cells();
    for (int c = 0; c < 5; ++c) {
        auto column = static_cast<size_t>(c);
        if (c < 3) {
            EXPECT_EQ(after[column][0], before[column][0]); // below the gap: stays
            EXPECT_EQ(after[column][1], before[column][2]); // fell one row
            EXPECT_EQ(after[column][2], before[column][3]); // from above the window
            EXPECT_EQ(after[column][3], before[column][1]); // the exploded one, refilled
            EXPECT_EQ(after[column][3]->type, T::Symbol_8);
        } else {
            EXPECT_EQ(after[column], before[column]);
        }
        for (int r = 0; r < 4; ++r) {
            EXPECT_EQ(after[column][static_cast<size_t>(r)]->cell, CSCell(c, r));
            EXPECT_NEAR(after[column][static_cast<size_t>(r)]->Rect().LocalPosition().y, RowY(r), 1e-3);
        }
    }
}

TEST_F(ThemedReelsTest, SpaceSecondWinInAChainIsNeverABigWin)
{
    OpenFixture("CSSpaceReels");
    auto& window = RecordBigWins();
    // All wild (1000); every cell explodes and wilds drop in (1000 again); then the new
    // symbols alternate and only the bottom row of wilds wins (200); then nothing.
    PlanReels({ std::vector<CSSymbolType>(5, T::SymbolWild), std::vector<CSSymbolType>(5, T::SymbolWild), kLosing });
    CountEvaluations();
    double const coins = Settings().coins();
    Reels()->Spin();
    Step(30);
    EXPECT_EQ(evaluations, (std::vector<int> { 5, 5, 1, 0 }));
    ASSERT_EQ(window.wins.size(), 1u);
    EXPECT_DOUBLE_EQ(Settings().coins(), coins - 100 + 1000 + 200);
    EXPECT_TRUE(Reels()->enable());
}

TEST_F(ThemedReelsTest, SpaceThreeScattersAwardSixFreeSpinsAndEndTheChain)
{
    OpenFixture("CSSpaceReels");
    auto& windows = RecordFreeSpinWindows();
    ForceLosingReels();
    SetGrid({ { T::SymbolScatter, T::Symbol_8, T::Symbol_10, T::Symbol_8, T::SymbolScatter }, kLosing,
        { T::Symbol_10, T::Symbol_8, T::SymbolScatter, T::Symbol_9, T::Symbol_10 } });
    CountEvaluations();
    Reels()->FindPayLines();
    Step(3);
    EXPECT_EQ(windows.shown, std::vector<int> { 6 });
    EXPECT_EQ(evaluations.size(), 1u); // a scatter result is not evaluated again
    EXPECT_TRUE(Reels()->enable());
}

TEST_F(ThemedReelsTest, SpaceFreeGameLeavesScatterRunsStandingAndGoesOnEvaluating)
{
    OpenFixture("CSSpaceReels");
    auto& space = Controller<CSSpaceReels>();
    // What drops in: S10 out of sight, then kinds that run on no line.
    PlanReels({ std::vector<CSSymbolType>(5, T::Symbol_10), std::vector<CSSymbolType>(5, T::Symbol_10), kLosing });
    space.SetSpins(2);
    space.SetFreeGame(true);
    // Row 1: a scatter run on the middle line (the scatter pays on lines here); row 0: S3 x 3.
    SetGrid({ { T::Symbol_10, T::Symbol_8, T::Symbol_10, T::Symbol_8, T::Symbol_10 },
        { T::SymbolScatter, T::SymbolScatter, T::SymbolScatter, T::Symbol_8, T::Symbol_9 },
        { T::Symbol_3, T::Symbol_3, T::Symbol_3, T::Symbol_8, T::Symbol_9 } });
    SetHiddenRow({ T::Symbol_9, T::Symbol_10, T::Symbol_9, T::Symbol_10, T::Symbol_9 });
    auto const before = Cells();
    CountEvaluations();
    space.FindPayLines();
    ASSERT_EQ(evaluations, std::vector<int> { 2 });
    EXPECT_EQ(FreePanel().freeSpins(), 3); // three scatters on screen: one more spin
    Step(3);
    // Only the S3 run exploded: the scatters fell to the bottom row, still scatters.
    ASSERT_GE(evaluations.size(), 2u);
    EXPECT_EQ(evaluations[1], 1); // the scatter run on the bottom line now
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(Cells()[c][0], before[c][1]);
        EXPECT_EQ(Cells()[c][0]->type, T::SymbolScatter);
    }
    // That result holds only a scatter run: nothing to explode, and the free games go on.
    Step(40);
    EXPECT_FALSE(space.freeGame());
    EXPECT_EQ(FreePanel().freeSpins(), 0);
    EXPECT_GE(space.spinsCount, 3);
}

// --- Rome -----------------------------------------------------------------------------------

struct ExchangeCase {
    char const* name;
    std::vector<CSCell> exchanged; // cells showing the exchanged kind (Symbol_4)
    double evaluatedAfter;
};

class RomeExchangeTest : public ThemedReelsTest, public testing::WithParamInterface<ExchangeCase> { };

TEST_P(RomeExchangeTest, EvaluationWaitsForTheExchangeOfItsSymbols)
{
    OpenFixture("CSRomeReels");
    auto& rome = Controller<CSRomeReels>();
    ASSERT_EQ(rome.exchangeType, T::Symbol_4);
    ForceReels(T::Symbol_3); // what replaces them
    // Row 1 is S3 S3 . S8 S9: an exchanged third cell completes the middle line.
    SetGrid({ kLosing, { T::Symbol_3, T::Symbol_3, T::Symbol_10, T::Symbol_8, T::Symbol_9 }, kLosing });
    for (auto cell : GetParam().exchanged)
        rome.CellToSymbol(cell)->SetType(T::Symbol_4);
    CountEvaluations();
    rome.FindPayLines();
    EXPECT_EQ(rome.LastExchangeCount(), static_cast<int>(GetParam().exchanged.size()));
    if (GetParam().evaluatedAfter == 0) {
        EXPECT_EQ(evaluations.size(), 1u);
        return;
    }
    Step(GetParam().evaluatedAfter - 0.1);
    EXPECT_TRUE(evaluations.empty());
    for (auto cell : GetParam().exchanged)
        EXPECT_EQ(rome.CellToSymbol(cell)->type, T::Symbol_3);
    Step(0.2);
    ASSERT_EQ(evaluations.size(), 1u);
    bool const middleCompleted =
        std::find(GetParam().exchanged.begin(), GetParam().exchanged.end(), CSCell(2, 1)) != GetParam().exchanged.end();
    EXPECT_EQ(evaluations[0] > 0, middleCompleted);
}

INSTANTIATE_TEST_SUITE_P(Cases, RomeExchangeTest,
    testing::Values(ExchangeCase { "NothingToExchange", {}, 0 }, ExchangeCase { "OneThatMakesNoRun", { { 4, 2 } }, 2.0 },
        ExchangeCase { "CompletesTheMiddleLine", { { 2, 1 }, { 0, 0 } }, 2.0 }),
    [](auto const& testCase) { return std::string(testCase.param.name); });
