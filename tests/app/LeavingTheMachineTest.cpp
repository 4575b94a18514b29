#include "SlotScreenFixture.h"

#include "alerts/CSAlertRewardAnim.h"
#include "alerts/CSAlertsManager.h"
#include "alerts/CSBigWinAlert.h"
#include "bonus/AlertTreasureScript.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "player/SaveFile.h"
#include "player/SlotSession.h"
#include "slots/engine/CSFreeGamePanel.h"
#include "slots/machines/MachineDefinition.h"
#include "social/ExitManager.h"

#include <filesystem>

using T = CSSymbolType;

namespace {

// What a player has won, or has under way, when the machine screen goes: by Home, Back, a
// scene change, quitting the game or a kill (the save as it stood, read by the next run).
class LeavingTheMachineTest : public SlotScreenFixture {
protected:
    void SetUp() override
    {
        SlotScreenFixture::SetUp();
        OpenMachine("Egypt");
        machine = content->Find("Egypt");
    }

    double LineBet() const { return Panel().totalBet() / static_cast<double>(machine->lines.size()); }

    // Three S9 in the middle row: a small line win.
    void EvaluateALineWin()
    {
        SetGrid({ { T::Symbol_10, T::Symbol_8, T::Symbol_10, T::Symbol_8, T::Symbol_10 },
            { T::Symbol_9, T::Symbol_9, T::Symbol_9, T::Symbol_10, T::Symbol_8 },
            { T::Symbol_10, T::Symbol_8, T::Symbol_10, T::Symbol_8, T::Symbol_10 } });
        Reels()->FindPayLines();
    }
    // The same outside free games, held by the panel.
    double HoldALineWin()
    {
        EvaluateALineWin();
        double const held = Panel().win();
        EXPECT_GT(held, 0);
        EXPECT_FALSE(Reels()->IsBigWin(held));
        return held;
    }

    CSGameData OnDisk() const
    {
        auto record = SaveFile::Load((DataDir() / CSGameSettings::kFileName).string());
        EXPECT_TRUE(record.IsOk());
        return record.IsOk() ? std::move(record).Value() : CSGameData {};
    }
    SlotSessions SessionOnDisk() const { return SlotSessions::Parse(OnDisk().slotSession); }

    // The save as it is now becomes what the next run finds, as if the game were killed here.
    void KillAndRestart()
    {
        auto const save = DataDir() / CSGameSettings::kFileName;
        auto const kept = DataDir() / "killed.dat";
        std::filesystem::copy_file(save, kept, std::filesystem::copy_options::overwrite_existing);
        RestartWorld();
        std::filesystem::copy_file(kept, save, std::filesystem::copy_options::overwrite_existing);
        RegisterScenes();
    }

    CSBigWinAlert* BigWinWindow() const { return dynamic_cast<CSBigWinAlert*>(CSAlertsManager::Instance()->Head()); }
    std::string ActiveScene() { return World().Scenes().ActiveScene()->Name(); }
    std::string Hint()
    {
        auto* hint = World().Find("Windows/LeaveHint");
        auto* text = hint ? hint->GetComponent<engine::Text>() : nullptr;
        return text ? text->String() : std::string();
    }

    std::shared_ptr<const MachineDefinition> machine;
};

enum class Way { Home, Back, SceneChange, Quit };

struct WayCase {
    char const* name;
    Way way;
};

class LeavingWayTest : public LeavingTheMachineTest, public testing::WithParamInterface<WayCase> {
protected:
    void Leave(Way way)
    {
        switch (way) {
        case Way::Home: Tap("Hud/TopPanel/Home"); break;
        case Way::Back: ExitManager::Instance()->OnBack(); break;
        case Way::SceneChange: World().Scenes().LoadScene("GameLobby"); break;
        case Way::Quit: World().Quit(); break;
        }
        StepFrames(3);
    }
};

} // namespace

TEST_P(LeavingWayTest, AHeldWinIsPaidOnceWhenTheScreenGoes)
{
    double const before = Settings().coins();
    double const held = HoldALineWin();
    Leave(GetParam().way);
    if (GetParam().way != Way::Quit) {
        EXPECT_EQ(ActiveScene(), "GameLobby");
    }
    EXPECT_DOUBLE_EQ(Settings().coins(), before + held);
    EXPECT_DOUBLE_EQ(OnDisk().coins_double, before + held);
    EXPECT_DOUBLE_EQ(SessionOnDisk().unpaid, 0);
    // A world that ends after the quit settles nothing twice.
    RestartWorld();
    RegisterScenes();
    World().Scenes().LoadScene("Start");
    StepFrames(3);
    EXPECT_DOUBLE_EQ(Settings().coins(), before + held);
}

// The big-win window lies over Home and takes the back key (below): only a scene change or a
// quit can take the screen away under it.
class BigWinLeavingTest : public LeavingWayTest { };

TEST_P(BigWinLeavingTest, ABigWinWaitingForItsCollectIsPaidOnceWhenTheScreenGoes)
{
    ForceReels(T::SymbolWild);
    double const before = Settings().coins();
    double const bet = Panel().totalBet();
    SpinAndSettle(6);
    auto* window = BigWinWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsOpen());
    double const win = window->winInfo.WinAmount;
    Leave(GetParam().way);
    EXPECT_DOUBLE_EQ(Settings().coins(), before - bet + win);
    EXPECT_DOUBLE_EQ(OnDisk().coins_double, before - bet + win);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingWayTest,
    testing::Values(WayCase { "Home", Way::Home }, WayCase { "Back", Way::Back }, WayCase { "SceneChange", Way::SceneChange },
        WayCase { "Quit", Way::Quit }),
    [](auto const& param) { return std::string(param.param.name); });
INSTANTIATE_TEST_SUITE_P(Ways, BigWinLeavingTest,
    testing::Values(WayCase { "SceneChange", Way::SceneChange }, WayCase { "Quit", Way::Quit }),
    [](auto const& param) { return std::string(param.param.name); });

TEST_F(LeavingTheMachineTest, AWinHeldWhenTheGameIsKilledIsPaidOnceByTheNextRun)
{
    double const before = Settings().coins();
    double const held = HoldALineWin();
    // The save holds it as won and not yet paid.
    EXPECT_DOUBLE_EQ(OnDisk().coins_double, before);
    EXPECT_DOUBLE_EQ(SessionOnDisk().unpaid, held);
    KillAndRestart();
    World().Scenes().LoadScene("Start");
    StepFrames(2);
    World().Scenes().LoadScene("GameLobby");
    StepFrames(3);
    EXPECT_DOUBLE_EQ(Settings().coins(), before + held);
    EXPECT_DOUBLE_EQ(OnDisk().coins_double, before + held);
    EXPECT_DOUBLE_EQ(SessionOnDisk().unpaid, 0);
    RestartWorld();
    RegisterScenes();
    World().Scenes().LoadScene("Start");
    StepFrames(2);
    World().Scenes().LoadScene("GameLobby");
    StepFrames(3);
    EXPECT_DOUBLE_EQ(Settings().coins(), before + held);
}

TEST_F(LeavingTheMachineTest, EscapeDuringTheBigWinWaitsForTheCollectWhichPaysOnce)
{
    ForceReels(T::SymbolWild);
    double const before = Settings().coins();
    double const bet = Panel().totalBet();
    SpinAndSettle(6);
    auto* window = BigWinWindow();
    ASSERT_NE(window, nullptr);
    double const win = window->winInfo.WinAmount;
    // The save already holds the win as owed, should the game be killed now.
    EXPECT_DOUBLE_EQ(SessionOnDisk().unpaid, win);
    ExitManager::Instance()->OnBack();
    StepFrames(3);
    EXPECT_EQ(ActiveScene(), "Egypt");
    EXPECT_TRUE(window->IsOpen());
    EXPECT_DOUBLE_EQ(Settings().coins(), before - bet);
    window->OnCollect();
    Step(1);
    EXPECT_DOUBLE_EQ(Settings().coins(), before - bet + win);
    EXPECT_DOUBLE_EQ(SessionOnDisk().unpaid, 0);
}

TEST_F(LeavingTheMachineTest, FreeGamesPlayAtTheBetTheyWereWonAtWhateverTheBetControlsAreAskedFor)
{
    double const bet = Panel().totalBet();
    Reels()->SetSpins(5);
    Reels()->SetFreeGame(true);
    auto* maxBet = World().Find("Hud/BottomPanel/MaxBet")->GetComponent<engine::Button>();
    EXPECT_FALSE(maxBet->IsInteractable());
    Tap("Hud/BottomPanel/MaxBet");
    Panel().OnBetMax();
    Panel().OnChangeMultipiler(5);
    EXPECT_DOUBLE_EQ(Panel().totalBet(), bet);

    // Even a bet changed behind the controls' back does not change what the free games pay.
    Panel().SetTotalBet(100 * bet);
    auto* free = Reels()->freeGamePanel.Get();
    double const gathered = free->win();
    EvaluateALineWin();
    EXPECT_DOUBLE_EQ(Panel().win(), 0); // nothing held in free games: the free panel gathers
    double const lineBet = bet / static_cast<double>(machine->lines.size());
    int running = 0;
    for (auto const& line : machine->lines)
        running += line.line[0].row == 1 && line.line[1].row == 1 && line.line[2].row == 1;
    double const expected = running * machine->FindSymbol(T::Symbol_9)->rule.Win(3) * lineBet * free->multiplier();
    EXPECT_NEAR(free->win() - gathered, expected, 1e-6);

    // The controls come back when the free games end.
    Panel().SetTotalBet(bet);
    Reels()->SetSpins(0);
    Reels()->SetFreeGame(false);
    EXPECT_TRUE(maxBet->IsInteractable());
    Panel().OnBetMax();
    EXPECT_GT(Panel().totalBet(), bet);
}

TEST_F(LeavingTheMachineTest, HomeAndBackDuringFreeGamesOrABonusGameSayWhyAndStay)
{
    Reels()->SetSpins(5);
    Reels()->SetFreeGame(true);
    Tap("Hud/TopPanel/Home");
    StepFrames(2);
    EXPECT_EQ(ActiveScene(), "Egypt");
    EXPECT_EQ(Hint(), content->leaveDuringFreeGames);
    ExitManager::Instance()->OnBack();
    StepFrames(2);
    EXPECT_EQ(ActiveScene(), "Egypt");
    EXPECT_TRUE(Reels()->freeGame());

    Reels()->SetSpins(0);
    Reels()->SetFreeGame(false);
    Step(3); // the free-game total's window
    if (auto* head = dynamic_cast<CSAlertRewardAnim*>(CSAlertsManager::Instance()->Head()))
        head->OnCollect();
    Step(1);
    double const bet = Panel().totalBet();
    Reels()->BonusGame(3);
    StepFrames(2);
    EXPECT_TRUE(Reels()->bonusGame());
    ExitManager::Instance()->OnBack(); // the start window takes it and waits for its button
    Tap("Hud/TopPanel/Home");
    StepFrames(2);
    EXPECT_EQ(ActiveScene(), "Egypt");
    Panel().OnBetMax();
    EXPECT_DOUBLE_EQ(Panel().totalBet(), bet);
}

TEST_F(LeavingTheMachineTest, FreeGamesLeftWhenTheGameQuitsOrIsKilledGoOnAtTheirBetOnReturn)
{
    double const bet = Panel().totalBet();
    Reels()->SetSpins(7);
    Reels()->SetFreeGame(true);
    Reels()->freeGamePanel.Get()->SetWinValue(640);
    World().Quit();
    StepFrames(1);
    auto session = SessionOnDisk();
    ASSERT_EQ(session.machines.count("Egypt"), 1u);
    EXPECT_EQ(session.machines["Egypt"].freeSpins, 7);
    EXPECT_DOUBLE_EQ(session.machines["Egypt"].freeWin, 640);
    EXPECT_DOUBLE_EQ(session.machines["Egypt"].bet, bet);

    KillAndRestart();
    OpenMachine("Egypt");
    // A changed bet step in between does not matter: the free games keep theirs.
    Step(0.6);
    EXPECT_TRUE(Reels()->freeGame());
    EXPECT_DOUBLE_EQ(Panel().totalBet(), bet);
    EXPECT_TRUE(Panel().betLocked());
    EXPECT_DOUBLE_EQ(Reels()->freeGamePanel.Get()->win(), 640);
    EXPECT_EQ(Reels()->freeGamePanel.Get()->freeSpins(), 7);
    // Killed again before a spin: the save still owes all of them.
    EXPECT_EQ(SessionOnDisk().machines["Egypt"].freeSpins, 7);
}

TEST_F(LeavingTheMachineTest, ABonusGameLeftWhenTheGameIsKilledOpensAgainOnReturn)
{
    Reels()->BonusGame(4);
    StepFrames(2);
    ASSERT_TRUE(Reels()->bonusGame());
    EXPECT_EQ(SessionOnDisk().machines["Egypt"].bonusSymbols, 4);
    KillAndRestart();
    OpenMachine("Egypt");
    Step(1);
    EXPECT_TRUE(Reels()->bonusGame());
    EXPECT_NE(dynamic_cast<AlertTreasureScript*>(CSAlertsManager::Instance()->Head()), nullptr);
}
