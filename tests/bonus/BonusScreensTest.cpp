/*
 * Plays the bonus games on the whole slot screen, from the symbols on the reels to the coins and
 * free games they bring. A test opens a shipped machine, puts a grid on the reels, lets the lines
 * be found and steps time until a window is at the head of the alert queue. It then taps buttons
 * found by name and compares coins, held win, free spins and sounds before and after. The
 * parameterised test at the end repeats the way into the game for six machines.
 */
#include "alerts/CSAlertsManager.h"
#include "app/SlotScreenFixture.h"
#include "bonus/AlertTreasureScript.h"
#include "bonus/BonusGame.h"
#include "bonus/CSCSWinAlert.h"
#include "bonus/CSLFBGStartAlert.h"
#include "bonus/CSLFBSWinAlert.h"
#include "bonus/CSLFBonusGame.h"
#include "bonus/CSZLBGStartAlert.h"
#include "bonus/CSZLBonusGame.h"
#include "slots/engine/CSFreeGamePanel.h"

#include <functional>

namespace {

using T = CSSymbolType;

// Columns alternate two kinds that pay nothing, so no line runs; three special symbols in the
// middle columns.
std::vector<std::vector<CSSymbolType>> ThreeOf(CSSymbolType special)
{
    // Neighbouring columns differ in every row, which is what keeps a line from running.
    std::vector<CSSymbolType> const row { T::Symbol_8, T::Symbol_10, T::Symbol_8, T::Symbol_10, T::Symbol_8 };
    std::vector<std::vector<CSSymbolType>> grid { row, row, row };
    // The first index is the row and the second the column, so the specials stand on a diagonal,
    // one in each of columns 1, 2 and 3. Row 0 becomes 8, special, 8, 10, 8.
    grid[0][1] = special;
    grid[1][2] = special;
    grid[2][3] = special;
    return grid;
}

class BonusScreensTest : public SlotScreenFixture {
protected:
    IAlert* Head() const { return CSAlertsManager::Instance()->Head(); }
    // Null when no window is open or another type is at the head, so one ASSERT on the result
    // checks both that a window came and that it is the right one.
    template<typename Window>
    Window* Shown() const
    {
        return dynamic_cast<Window*>(Head());
    }
    engine::GameObject& Find(engine::Component& window, std::string_view name)
    {
        auto* object = window.Owner().FindDeep(name);
        EXPECT_NE(object, nullptr) << name;
        return *object;
    }
    // The stop of a spin showing this grid: lines found, paid or held, presented.
    void Stop(std::vector<std::vector<CSSymbolType>> const& grid, double seconds = 2)
    {
        SetGrid(grid);
        // Works on the grid set just before. The time stepped afterwards must cover the
        // presentation of the wins, or the window is not yet shown when the test looks for it.
        Reels()->FindPayLines();
        Step(seconds);
    }
    CSZLFreeGamePanel& FreePanel() const { return *Reels()->freeGamePanel.Get(); }
};

TEST_F(BonusScreensTest, EgyptPickGamePlaysFromTheBonusSymbolsToTheFreeGames)
{
    OpenMachine("Egypt");
    Stop(ThreeOf(T::Symbol_Bonus));
    auto* start = Shown<AlertTreasureScript>();
    ASSERT_NE(start, nullptr) << "three bonus symbols open the start window";
    EXPECT_EQ(start->settings.spins, 3);
    Tap(Find(*start, "Start"));
    // The game is reached through its start window and needs this time to open before its objects
    // can be picked.
    Step(1.2);
    auto& game = *start->bonusGame.Get();
    ASSERT_TRUE(game.enable());
    EXPECT_EQ(game.select(), 3);
    // Drops the sounds made so far, so the counts below are exact: three picks, then one start of
    // the free games.
    Audio().ClearCalls();
    // Taps Object0, Object4 and Object8, three different objects for the three picks.
    for (int i = 0; i < 3; ++i)
        Tap(Find(game, "Object" + std::to_string(i * 4)));
    EXPECT_EQ(game.select(), 0);
    EXPECT_EQ(Audio().CountOf("play", "bonus_pick"), 3u) << "every pick has its sound";
    // The test does not fix what lies behind the objects, so it keeps what was won and expects
    // exactly that to be paid out later.
    double const coins = game.coins();
    int const freeSpins = static_cast<int>(game.freeSpins());
    EXPECT_GE(freeSpins, 5);

    Step(1.2);
    auto* result = Shown<CSLFBSWinAlert>();
    ASSERT_NE(result, nullptr);
    Step(2);
    // Read before the tap, because collecting pays the held win as well and sets it to 0.
    double const held = Panel().win();
    double const before = Settings().coins();
    Tap(Find(*result, "Collect"));
    EXPECT_DOUBLE_EQ(Settings().coins(), before + held + coins);
    EXPECT_DOUBLE_EQ(Panel().win(), 0) << "the held win is paid, not held for the next spin";
    EXPECT_TRUE(Reels()->freeGame());
    EXPECT_EQ(FreePanel().freeSpins(), freeSpins);
    EXPECT_EQ(Audio().CountOf("play", "free_spins"), 1u) << "the free games start with their sound";
    // A second tap on the same button must change nothing.
    Tap(Find(*result, "Collect"));
    EXPECT_DOUBLE_EQ(Settings().coins(), before + held + coins) << "paid once";
}

TEST_F(BonusScreensTest, ScatterWinOpensTheFreeSpinsWindowAndCollectStartsTheFreeGames)
{
    OpenMachine("Egypt");
    // Scatters go straight to the free spins window with no game in between: 3 scatters x 2 = 6
    // free spins.
    Stop(ThreeOf(T::SymbolScatter), 3);
    auto* window = Shown<CSLFBSWinAlert>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->freeSpins, 6) << "two free spins per scatter";
    Step(2);
    Audio().ClearCalls();
    Tap(Find(*window, "Collect"));
    EXPECT_TRUE(Reels()->freeGame());
    EXPECT_EQ(FreePanel().freeSpins(), 6);
    EXPECT_EQ(Audio().CountOf("play", "free_spins"), 1u);
}

// No start window and no picking here: three symbols open the award itself, worth 1000 coins, 8
// free spins and a multiplier of 2, and the multiplier reaches the free games unchanged.
TEST_F(BonusScreensTest, SevenSlotsAwardPaysAtOnceAndStartsItsFreeGames)
{
    OpenMachine("SevenSlots");
    Stop(ThreeOf(T::Symbol_Bonus));
    auto* award = Shown<CSCSWinAlert>();
    ASSERT_NE(award, nullptr);
    EXPECT_EQ(award->reward(), 1000);
    Step(2);
    double const held = Panel().win();
    double const before = Settings().coins();
    Tap(Find(*award, "Collect"));
    EXPECT_DOUBLE_EQ(Settings().coins(), before + held + 1000);
    EXPECT_TRUE(Reels()->freeGame());
    EXPECT_EQ(FreePanel().freeSpins(), 8);
    EXPECT_EQ(FreePanel().multiplier(), 2);
}

// Every machine's bonus symbols open its own game's start window, whichever controller it has.
struct MachineCase {
    char const* machine;
    // Also answers false for a null pointer, so an empty queue fails the case.
    std::function<bool(IAlert*)> isStartWindow;
};

class EveryMachineTest : public BonusScreensTest, public ::testing::WithParamInterface<MachineCase> { };

TEST_P(EveryMachineTest, BonusSymbolsOpenTheStartWindowAndItsButtonTheGame)
{
    OpenMachine(GetParam().machine);
    Stop(ThreeOf(T::Symbol_Bonus), 3);
    IAlert* head = Head();
    // Must stop the test on failure, as the next line dereferences the result of a cast on the
    // same pointer.
    ASSERT_TRUE(GetParam().isStartWindow(head)) << GetParam().machine;
    auto& window = *dynamic_cast<CSAlert*>(head);
    Step(1);
    auto* button = window.Owner().FindDeep("Start");
    ASSERT_NE(button, nullptr);
    Tap(*button);
    Step(1.2);
    // The window's type decides which game to look at, since each of the three has its own
    // members. Three symbols give three picks, three turns of the mill or three graves.
    if (auto* pick = dynamic_cast<AlertTreasureScript*>(&window)) {
        EXPECT_EQ(pick->bonusGame->select(), 3);
        EXPECT_TRUE(pick->bonusGame->enable());
    } else if (auto* mill = dynamic_cast<CSLFBGStartAlert*>(&window)) {
        EXPECT_EQ(mill->bonusGame->millSpins(), 3);
        EXPECT_EQ(mill->bonusGame->freeSpins(), 5);
        EXPECT_TRUE(mill->bonusGame->active());
    } else if (auto* graves = dynamic_cast<CSZLBGStartAlert*>(&window)) {
        EXPECT_EQ(graves->bonusGame->select(), 3);
        EXPECT_TRUE(graves->bonusGame->enable());
    }
    // A pick or a grave opened sounds; the mill has its wheel's sound.
    if (dynamic_cast<CSLFBGStartAlert*>(&window))
        return;
    Audio().ClearCalls();
    auto* panel = World().Find("Windows/BonusPanel");
    ASSERT_NE(panel, nullptr);
    // Pick panels name their objects Object and a number, grave panels Grave and a number, so the
    // second name is tried when the first is not found.
    auto* object = panel->Find("Object1") ? panel->Find("Object1") : panel->Find("Grave1");
    ASSERT_NE(object, nullptr);
    Tap(*object);
    EXPECT_EQ(Audio().CountOf("play", "bonus_pick"), 1u) << GetParam().machine;
}

// Turns a window type into a check that can be stored in a MachineCase, so the table can list
// machines with different window types side by side.
template<typename Window>
std::function<bool(IAlert*)> Is()
{
    return [](IAlert* alert) { return dynamic_cast<Window*>(alert) != nullptr; };
}

// SevenSlots is left out because its symbols open the award directly, without a start window. The
// machine's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Machines, EveryMachineTest,
    ::testing::Values(MachineCase { "Egypt", Is<AlertTreasureScript>() }, MachineCase { "Pirate", Is<AlertTreasureScript>() },
        MachineCase { "Space", Is<AlertTreasureScript>() }, MachineCase { "Grece", Is<AlertTreasureScript>() },
        MachineCase { "LuckyFarm", Is<CSLFBGStartAlert>() }, MachineCase { "Zombieland", Is<CSZLBGStartAlert>() }),
    [](auto const& testCase) { return std::string(testCase.param.machine); });

} // namespace
