/*
 * Drives three controller kinds on the five-line test machine by handing BonusGame a symbol count
 * directly, so no spin has to land the bonus. The count becomes an award or a number of graves
 * held by the start window, and in several tests that window must also be at the head of the
 * shared alert queue. Free games are then started by collecting or by SetFreeGame, and the free
 * game panel shows which spins and multiplier arrived. OpenFixture has to run first, because the
 * helpers and the panel are reached through the controller it builds.
 */
#include "ThemedFixture.h"

#include "app/scenes/ThemedControllers.h"
#include "bonus/CSCSWinAlert.h"
#include "bonus/CSLFBGStartAlert.h"
#include "bonus/CSZLBGStartAlert.h"
#include "bonus/CSZLBonusGame.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "themed/CSCSFreeGameInterface.h"
#include "themed/CSCSReels.h"
#include "themed/CSLFReels.h"
#include "themed/CSZLReel.h"

// What a themed machine's bonus symbols open, and how the free games that follow are fed.
namespace {

class ThemedBonusEntryTest : public ThemedFixture {
protected:
    // Creates the window under the controller's own object and hands it over through
    // SetBonusStartAlert; the test fails if that controller kind does not accept this window type.
    template<typename Window>
    Window& BonusWindow()
    {
        auto& object = World().CreateObject("BonusWindow", &Reels()->Owner());
        auto& window = object.AddComponent<Window>();
        EXPECT_TRUE(scenes::SetBonusStartAlert(*Reels(), window));
        return window;
    }
    // Casts the queue's head to a component so that its address can be compared with a concrete
    // window; a null head stays null.
    engine::Component* QueueHead() const { return dynamic_cast<engine::Component*>(CSAlertsManager::Instance()->Head()); }
};

} // namespace

TEST_F(ThemedBonusEntryTest, SevensFourBonusSymbolsAwardTwelveSpinsCoinsAndMultiplierThree)
{
    // The award table of the shipped Seven Slots.
    auto const shipped = LoadMachine(std::filesystem::path(SLOTS_TEST_DATA_DIR) / "machines" / "SevenSlots.json");
    ASSERT_TRUE(shipped.IsOk()) << shipped.GetError().message;
    // Takes just the bonus object from the shipped machine; reels, paylines and bets stay those of
    // the test machine.
    OpenFixture("CSCSReels", "CSBottomPanel", shipped->bonus);
    auto& sevens = Controller<CSCSReels>();
    auto& window = BonusWindow<CSCSWinAlert>();
    window.reels = engine::Handle<CSReels>(&sevens);
    window.coinPanel = engine::Ref<ICoinBank>(&Bank());
    double const coins = Settings().coins();

    sevens.BonusGame(4);
    EXPECT_EQ(sevens.settings(), (CSCSBonusGameSettings { 12, 2500, 3 }));
    EXPECT_EQ(window.settings(), sevens.settings());
    EXPECT_EQ(QueueHead(), &window);
    Step(1.5);
    window.OnCollect();
    // Collecting twice must pay once: the balance checked at the end is exactly 2500 above the
    // start, not 5000.
    window.OnCollect();
    EXPECT_TRUE(sevens.freeGame());
    EXPECT_EQ(FreePanel().multiplier(), 3);
    EXPECT_EQ(FreePanel().freeSpins(), 12);
    Step(1.5);
    EXPECT_DOUBLE_EQ(Settings().coins(), coins + 2500);
}

TEST_F(ThemedBonusEntryTest, SevensAwardTableComesFromTheMachinesBonusObject)
{
    OpenFixture("CSCSReels", "CSBottomPanel",
        nlohmann::json::parse(
            R"({ "game": "sevens-award", "awards": [ { "symbols": 4, "freeSpins": 20, "coins": 100, "multiplier": 4 } ] })"));
    auto& sevens = Controller<CSCSReels>();
    ASSERT_NE(sevens.alert.Get(), nullptr); // the screen's award window
    EXPECT_EQ(sevens.SettingsForScatter(4), (CSCSBonusGameSettings { 20, 100, 4 }));
    // The table has a single row, for four symbols, so three find no award and give default
    // settings.
    EXPECT_EQ(sevens.SettingsForScatter(3), CSCSBonusGameSettings {});
    sevens.BonusGame(4);
    EXPECT_EQ(sevens.alert->settings(), (CSCSBonusGameSettings { 20, 100, 4 }));
    EXPECT_EQ(QueueHead(), sevens.alert.Get());
}

TEST_F(ThemedBonusEntryTest, SevensScatterFreeGamesKeepTheirOwnSpins)
{
    OpenFixture("CSCSReels");
    auto& sevens = Controller<CSCSReels>();
    ForceLosingReels();
    // Spins are set before the free game starts, since the panel must show 6 as soon as
    // SetFreeGame returns.
    sevens.SetSpins(6);
    sevens.SetFreeGame(true);
    EXPECT_EQ(FreePanel().freeSpins(), 6);
    EXPECT_EQ(FreePanel().multiplier(), 2);
}

TEST_F(ThemedBonusEntryTest, MillThreeBonusSymbolsStoreThreeTurnsAndFiveFreeSpinsInTheStartWindow)
{
    OpenFixture("CSLFReels");
    auto& mill = Controller<CSLFReels>();
    auto& window = BonusWindow<CSLFBGStartAlert>();
    mill.BonusGame(3);
    EXPECT_EQ(window.settings, (CSLFBonusGameSettings { 3, 0, 5 }));
    EXPECT_EQ(QueueHead(), &window);

    // Scatter free spins on the mill machine play at the bet, multiplier 1.
    mill.UpdateFreeGamePanel(true, 8);
    // A reference cast throws if the panel is of another kind, which fails the test.
    auto& panel = dynamic_cast<CSLFFreeGamePanel&>(FreePanel());
    EXPECT_EQ(panel.freeSpins(), 8);
    EXPECT_EQ(panel.multiplier(), 1);
    EXPECT_DOUBLE_EQ(panel.totalBet(), 100);
}

TEST_F(ThemedBonusEntryTest, GravesFiveBonusSymbolsOpenFiveGravesAndFreeGamesPlayAtTheirMultiplierPlusOne)
{
    OpenFixture("CSZLReel");
    auto& graves = Controller<CSZLReel>();
    auto& window = BonusWindow<CSZLBGStartAlert>();
    auto& game = World().CreateObject("Graves", &graves.Owner()).AddComponent<CSZLBonusGame>();
    window.bonusGame = engine::Handle<CSZLBonusGame>(&game);

    graves.BonusGame(5);
    EXPECT_EQ(window.graveCount, 5);
    // Two symbols still open three graves, and the new count replaces the five from the call
    // before.
    graves.BonusGame(2);
    EXPECT_EQ(window.graveCount, 3);

    // The graves ended with multiplier 2 and 8 free spins; their result starts the free games.
    game.multiplier = 2;
    game.freeSpins = 8;
    ForceLosingReels();
    graves.SetFreeGame(true);
    // The multiplier of 2 from the graves plus one gives 3, while the 8 spins pass through
    // unchanged.
    EXPECT_EQ(FreePanel().multiplier(), 3);
    EXPECT_EQ(FreePanel().freeSpins(), 8);
}

TEST_F(ThemedBonusEntryTest, FreeGamePictureShowsItsFreeGameLookOnlyWhileFreeGamesRun)
{
    OpenFixture("CSCSReels");
    auto& object = World().CreateObject("FreeGameLook", &Reels()->Owner());
    // Stays inactive until the image has its normal sprite and the look has its reels and free
    // game sprite, so activation finds everything wired.
    object.SetActive(false);
    auto& image = object.AddComponent<engine::Image>();
    auto const normal = World().Sprites().Get("egypt/symbol_3");
    auto const free = World().Sprites().Get("egypt/symbol_4");
    image.SetSprite(normal);
    auto& look = object.AddComponent<CSCSFreeGameInterface>();
    look.reels = engine::Handle<CSReels>(Reels());
    look.freeGameSprite = free;
    object.SetActive(true);

    ForceLosingReels();
    Reels()->SetSpins(1);
    Reels()->SetFreeGame(true);
    EXPECT_EQ(image.sprite, free);
    Step(5); // the one free spin, then the end
    EXPECT_FALSE(Reels()->freeGame());
    EXPECT_EQ(image.sprite, normal);
    // Disabled, it no longer listens.
    look.SetEnabled(false);
    Reels()->SetSpins(1);
    Reels()->SetFreeGame(true);
    EXPECT_EQ(image.sprite, normal);
}
