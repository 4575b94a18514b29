/*
 * Runs the game's settings service against real save files under a pinned clock. The fixture adds
 * the service to a world, which loads or creates settings.dat; tests then change values through
 * the setters, write `data` directly to skip the setters' side effects, or plant a file
 * beforehand. Results are read from the live object and from the file parsed anew, which tells
 * what is held in memory from what was saved. Restart builds a new world on the same directory,
 * like closing and reopening the game. Planted files and the clock have to be in place before
 * Start, because adding the component reads both.
 */
#include "player/SaveFixtures.h"
#include "support/FrameFixture.h"

#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"
#include "player/CSGameSettings.h"
#include "player/GameDataRanges.h"
#include "player/GameDataSerializer.h"
#include "player/SaveFile.h"
#include "quests/CSQuestManager.h"
#include "shared/CSTime.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sys/resource.h>
#include <tuple>

namespace {

namespace fs = std::filesystem;

DateTime Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return DateTime::FromParts(y, mo, d, h, mi, s, DateTimeKind::Local);
}

// Files of this process may not grow past `bytes` while it lives, as on a full disk: a write
// beyond fails (EFBIG) instead of raising a signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &_before);
        // The default action of SIGXFSZ ends the process, so it is ignored before the limit is
        // lowered. With it ignored, the write returns an error that the save code can report.
        _handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = _before;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without privileges.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &_before);
        // Put back after the limit is lifted, so no write meets the low limit with the default
        // action in force.
        std::signal(SIGXFSZ, _handler);
    }
    // A copy's destructor would lift the limit while the original still counts on it.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit _before {};
    void (*_handler)(int) = SIG_DFL;
};

class CSGameSettingsTest : public testing_support::FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        // A fixed noon makes install dates, streaks and the time stamps in file names predictable.
        CSTime::SetVirtualNow(Local(2024, 4, 10, 12));
        ListenToQuests();
    }
    void ListenToQuests()
    {
        _quests = CSQuestManager::OnQuestChanged().Subscribe(
            [this](const CSQuestManager::QuestChangeData& e) { questEvents.emplace_back(e.Type, e.Amount); });
    }
    // A restart of the game: a new world on the same data directory, at the same time of day.
    void Restart()
    {
        // The time is read before the world is rebuilt and set again afterwards, so the new world
        // goes on from the same moment.
        auto const now = CSTime::Now();
        RestartWorld();
        CSTime::SetVirtualNow(now);
        ListenToQuests();
    }
    void TearDown() override
    {
        // The subscription's callback writes into this fixture, so it is dropped before the world
        // is torn down.
        _quests.Reset();
        FrameFixture::TearDown();
    }

    // No frame has to be stepped: once AddComponent returns, the record is loaded or created and
    // the start is counted in the file.
    CSGameSettings& Start()
    {
        auto& object = World().CreateObject("GameSettings");
        return object.AddComponent<CSGameSettings>();
    }

    fs::path SavePath() const { return DataDir() / "settings.dat"; }

    // Parses the file anew and does not ask the live service, so it shows what was really saved. A
    // failed load fails the test but returns a default record, so the remaining checks still run.
    CSGameData OnDisk() const
    {
        auto record = SaveFile::Load(SavePath().string());
        EXPECT_TRUE(record.IsOk()) << (record.IsError() ? record.GetError().message : "");
        return record.IsOk() ? record.Value() : CSGameData {};
    }

    // Whether `write` saved: the file is removed first and a save brings it back.
    bool Saves(CSGameSettings& settings, const std::function<void(CSGameSettings&)>& write)
    {
        // Without the removal, a save that writes the same content again could not be told from no
        // save.
        fs::remove(SavePath());
        write(settings);
        return fs::exists(SavePath());
    }

    // Type and amount of each quest event in order of arrival; a test that counts a second group
    // of events clears it first.
    std::vector<std::pair<QuestType, double>> questEvents;

private:
    engine::Subscription _quests;
};

TEST_F(CSGameSettingsTest, TheFirstStartWritesANewPlayerAndCountsTheStart)
{
    ASSERT_FALSE(fs::exists(SavePath()));
    CSGameSettings& settings = Start();
    EXPECT_EQ(CSGameSettings::Instance(), &settings);

    CSGameData const saved = OnDisk();
    EXPECT_EQ(saved.coins_double, 100000);
    EXPECT_EQ(saved.level, 1);
    EXPECT_EQ(saved.xp_double, 0);
    EXPECT_EQ(saved.zombielandBetStep, 1);
    EXPECT_EQ(saved.luckyFarmBetStep, 1);
    EXPECT_EQ(saved.classicSevenBetStep, 1);
    EXPECT_EQ(saved.egyptBetStep, 1);
    EXPECT_EQ(saved.greceBetStep, 0);
    EXPECT_EQ(saved.pirateBetStep, 0);
    EXPECT_EQ(saved.volume, 1.0f);
    EXPECT_TRUE(saved.sound && saved.music && saved.ads && saved.IsQuestsEnabled && saved.firstOpen);
    // -1 means that no daily reward has been collected, so day 0 already offers one.
    EXPECT_EQ(saved.installDays, -1);
    EXPECT_EQ(saved.installDate, Local(2024, 4, 10, 12));
    EXPECT_EQ(saved.installDate.kind, DateTimeKind::Local);
    EXPECT_EQ(saved.apiToken, std::nullopt);
    EXPECT_FALSE(saved.dailyQuests.has_value());
    // The start itself is counted and saved, so even a new player's file holds 1 and not 0.
    EXPECT_EQ(saved.appOpenCount, 1);
    EXPECT_EQ(settings.AppOpenCount(), 1);
}

TEST_F(CSGameSettingsTest, ARestartReloadsTheRecordAndALaterCopyDestroysItself)
{
    CSGameSettings& first = Start();
    first.SetCoins(4321);
    first.SetLevel(9);
    first.SetVolume(0.25f);

    Restart();
    // One hour keeps the second start on the same calendar day, so only the open count moves, from
    // 1 to 2.
    CSTime::Advance(TimeSpan::FromHours(1));
    CSGameSettings& again = Start();
    EXPECT_EQ(again.coins(), 4321);
    EXPECT_EQ(again.level(), 9);
    EXPECT_EQ(again.AppOpenCount(), 2);
    // The loaded volume has to reach the audio system too, not only the record.
    EXPECT_EQ(World().Audio().MasterVolume(), 0.25f);

    auto& copyObject = World().CreateObject("AnotherSettings");
    copyObject.AddComponent<CSGameSettings>();
    StepFrames(1);
    EXPECT_EQ(CSGameSettings::Instance(), &again);
    EXPECT_EQ(World().Find("AnotherSettings"), nullptr);
    // Still 2 and not 3: the copy that destroys itself must not count as another start.
    EXPECT_EQ(OnDisk().appOpenCount, 2);
}

// One row of the save rules: a write, and whether it must bring the removed file back. The
// property name appears only in the failure message.
struct SaveRule {
    const char* property;
    std::function<void(CSGameSettings&)> write;
    bool saves;
};

TEST_F(CSGameSettingsTest, EveryPropertyKeepsItsSaveRule)
{
    CSGameSettings& s = Start();
    // A row that writes the current value back and still expects a save shows a setter that saves
    // without comparing. The "unchanged" and "changed" pairs show setters that save only on a
    // difference. The highscore row writes a score that is no better, yet it saves because the
    // play count goes up.
    const SaveRule rules[] = {
        { "coins", [](CSGameSettings& g) { g.SetCoins(g.coins()); }, true },
        { "level", [](CSGameSettings& g) { g.SetLevel(g.level()); }, true },
        { "xp", [](CSGameSettings& g) { g.SetXp(g.xp()); }, true },
        { "cashback", [](CSGameSettings& g) { g.SetCashback(g.cashback()); }, true },
        { "spinCount", [](CSGameSettings& g) { g.SetSpinCount(g.spinCount()); }, true },
        { "playcount unchanged", [](CSGameSettings& g) { g.SetPlaycount(g.playcount()); }, false },
        { "playcount changed", [](CSGameSettings& g) { g.SetPlaycount(g.playcount() + 1); }, true },
        { "highscore (raises playcount)", [](CSGameSettings& g) { g.SetHighscore(-1); }, true },
        { "sound unchanged", [](CSGameSettings& g) { g.SetSound(g.sound()); }, false },
        { "sound changed", [](CSGameSettings& g) { g.SetSound(!g.sound()); }, true },
        { "music unchanged", [](CSGameSettings& g) { g.SetMusic(g.music()); }, false },
        { "music changed", [](CSGameSettings& g) { g.SetMusic(!g.music()); }, true },
        { "ads unchanged", [](CSGameSettings& g) { g.SetAds(g.ads()); }, false },
        { "ads changed", [](CSGameSettings& g) { g.SetAds(!g.ads()); }, true },
        { "firstOpen unchanged", [](CSGameSettings& g) { g.SetFirstOpen(g.firstOpen()); }, false },
        { "firstOpen changed", [](CSGameSettings& g) { g.SetFirstOpen(!g.firstOpen()); }, true },
        { "isBoughtSomething unchanged", [](CSGameSettings& g) { g.SetIsBoughtSomething(g.isBoughtSomething()); }, false },
        { "isBoughtSomething changed", [](CSGameSettings& g) { g.SetIsBoughtSomething(!g.isBoughtSomething()); }, true },
        { "IsX2BonusActive unchanged", [](CSGameSettings& g) { g.SetIsX2BonusActive(g.IsX2BonusActive()); }, false },
        { "IsX2BonusActive changed", [](CSGameSettings& g) { g.SetIsX2BonusActive(!g.IsX2BonusActive()); }, true },
        { "selectedTheme unchanged", [](CSGameSettings& g) { g.SetSelectedTheme(g.selectedTheme()); }, false },
        { "selectedTheme changed", [](CSGameSettings& g) { g.SetSelectedTheme(g.selectedTheme() + "x"); }, true },
        { "IsQuestsEnabled", [](CSGameSettings& g) { g.SetIsQuestsEnabled(g.IsQuestsEnabled()); }, true },
        { "IsChrismasOfferUsed", [](CSGameSettings& g) { g.SetIsChrismasOfferUsed(g.IsChrismasOfferUsed()); }, true },
        { "zombielandBetStep", [](CSGameSettings& g) { g.SetZombielandBetStep(g.zombielandBetStep()); }, true },
        { "luckyFarmBetStep", [](CSGameSettings& g) { g.SetLuckyFarmBetStep(g.luckyFarmBetStep()); }, true },
        { "egyptBetStep", [](CSGameSettings& g) { g.SetEgyptBetStep(g.egyptBetStep()); }, true },
        { "greceBetStep", [](CSGameSettings& g) { g.SetGreceBetStep(g.greceBetStep()); }, true },
        { "classicSevenBetStep", [](CSGameSettings& g) { g.SetClassicSevenBetStep(g.classicSevenBetStep()); }, true },
        { "volume", [](CSGameSettings& g) { g.SetVolume(g.volume()); }, true },
        { "winCoins", [](CSGameSettings& g) { g.SetWinCoins(g.winCoins()); }, true },
        { "loseCoins", [](CSGameSettings& g) { g.SetLoseCoins(g.loseCoins()); }, true },
        { "winCount", [](CSGameSettings& g) { g.SetWinCount(g.winCount()); }, true },
        { "rtp", [](CSGameSettings& g) { g.SetRtp(g.rtp()); }, true },
        { "listDataAnalytics", [](CSGameSettings& g) { g.SetListDataAnalytics(g.listDataAnalytics()); }, true },
        { "coinsList", [](CSGameSettings& g) { g.SetCoinsList(g.coinsList()); }, true },
        { "AppOpenCount", [](CSGameSettings& g) { g.SetAppOpenCount(g.AppOpenCount()); }, true },
        { "ApiToken", [](CSGameSettings& g) { g.SetApiToken(CSGameSettings::ApiToken()); }, true },
        { "QuestData", [](CSGameSettings& g) { g.SetQuestData(CSGameSettings::QuestData()); }, true },
        { "DailyQuestsData", [](CSGameSettings& g) { g.SetDailyQuestsData(g.DailyQuestsData()); }, true },
        { "SlotsOrder", [](CSGameSettings& g) { g.SetSlotsOrder("Egypt,Space"); }, false },
        { "currentDataBack", [](CSGameSettings& g) { g.SetCurrentDataBack(nullptr); }, false },
        { "an offer flag", [](CSGameSettings& g) { g.IsOfferUsed().Set("welcome", true); }, true },
        { "a purchase", [](CSGameSettings& g) { g.ProductsPurchaseCounter().Purchased("coins_pack_1"); }, true },
        // Last: a replaced counter is stored as it is, without the service's save callback.
        { "ProductsPurchaseCounter", [](CSGameSettings& g) { g.SetProductsPurchaseCounter(ProductsPurchaseCounter {}); }, false },
    };
    // The rows share one service and run in order, so what one changes stays changed for the next.
    // That is why the row that replaces the purchase counter has to stay last.
    for (auto const& rule : rules)
        EXPECT_EQ(Saves(s, rule.write), rule.saves) << rule.property;

    // What was held in memory only reaches the file with the next save of another change.
    s.SetVolume(0.5f);
    // SetSlotsOrder did not save by itself, but a save writes the whole record, so the volume
    // change above takes the order along.
    EXPECT_EQ(OnDisk().slotsOrder, "Egypt,Space");
}

TEST_F(CSGameSettingsTest, WritesReachTheFile)
{
    CSGameSettings& s = Start();
    s.SetLevel(4);
    s.SetXp(250);
    s.SetEgyptBetStep(3);
    s.SetApiToken("token");
    s.IsOfferUsed().Set("sale", true);
    s.ProductsPurchaseCounter().Purchased("coins_pack_2");
    s.ProductsPurchaseCounter().Purchased("coins_pack_2");
    CSGameData const saved = OnDisk();
    EXPECT_EQ(saved.level, 4);
    EXPECT_EQ(saved.xp_double, 250);
    EXPECT_EQ(saved.egyptBetStep, 3);
    EXPECT_EQ(saved.apiToken, "token");
    EXPECT_TRUE(saved.IsOfferUsed.Get("sale"));
    ASSERT_EQ(saved.productsPurchaseCount.size(), 1u);
    // Two purchases of one product raise a single entry to 2; they do not add a second entry.
    EXPECT_EQ(saved.productsPurchaseCount[0], (ProductPurchaseCountSaveData { "coins_pack_2", 2 }));
    EXPECT_EQ(s.ProductsPurchaseCounter().Item("coins_pack_2"), 2);
    EXPECT_EQ(s.ProductsPurchaseCounter().Item("never_bought"), 0);
}

TEST_F(CSGameSettingsTest, APurchaseKeepsASavedProductWithoutAnId)
{
    CSGameData record;
    // A missing id and an empty id are two different entries. Item("") must find 2, neither 4 nor
    // the sum 6, and the purchase below must write both back unchanged and in their order.
    record.productsPurchaseCount = { { std::nullopt, 4 }, { "", 2 } };
    ASSERT_TRUE(SaveFile::Store(SavePath().string(), record).IsOk());
    CSGameSettings& s = Start();
    EXPECT_EQ(s.ProductsPurchaseCounter().Item(""), 2);
    s.ProductsPurchaseCounter().Purchased("coins_pack_1");
    std::vector<ProductPurchaseCountSaveData> const expected { { std::nullopt, 4 }, { "", 2 }, { "coins_pack_1", 1 } };
    EXPECT_EQ(OnDisk().productsPurchaseCount, expected);
}

TEST_F(CSGameSettingsTest, GainsFeedTheQuestsThePiggyBankAndTheDoubleCoinsBonus)
{
    CSGameSettings& s = Start();
    // Set past SetCoins, so the starting balance causes no quest event and no cashback.
    s.data.coins_double = 1000;

    // Without the bonus a gain is kept as it is; a loss reports nothing.
    s.SetCoins(1500);
    EXPECT_EQ(s.coins(), 1500);
    s.SetCoins(1200);
    EXPECT_EQ(s.coins(), 1200);
    // Only the step from 1000 to 1500 is a gain. The drop to 1200 must add neither an event nor
    // cashback.
    ASSERT_EQ(questEvents.size(), 1u);
    EXPECT_EQ(questEvents[0], std::make_pair(QuestType::Money, 500.0));
    EXPECT_FLOAT_EQ(s.cashback(), -40.0f); // 8 % of the 500 gained, with the rate's sign

    // With it the gain is doubled, the quest event carries the gain before doubling.
    questEvents.clear();
    // Balance and cashback are put back directly, so the part with the bonus starts from the same
    // 1000.
    s.data.coins_double = 1000;
    s.data.cashback = 0;
    s.SetIsX2BonusActive(true);
    s.SetCoins(1500);
    // The gain of 500 counts twice: 1000 + 2 * 500 = 2000.
    EXPECT_EQ(s.coins(), 2000);
    s.SetCoins(1900); // a bet of 100 from the 2000 the display now shows
    // A loss is not doubled: 1900 is below the stored 2000 and is taken as it is. The caller must
    // therefore count from the doubled balance, not from the 1500 it passed in.
    EXPECT_EQ(s.coins(), 1900);
    ASSERT_EQ(questEvents.size(), 1u);
    EXPECT_EQ(questEvents[0], std::make_pair(QuestType::Money, 500.0));
    EXPECT_EQ(OnDisk().coins_double, 1900);

    s.data.cashback = 0;
    s.CalculateCashback(1000);
    // 8 % of 1000 is 80, and the sign is negative as above. The loss passed next leaves the amount
    // as it was.
    EXPECT_FLOAT_EQ(s.cashback(), -80.0f);
    s.CalculateCashback(-1000);
    EXPECT_FLOAT_EQ(s.cashback(), -80.0f);
}

TEST_F(CSGameSettingsTest, TheLevelIsReportedToQuests)
{
    CSGameSettings& s = Start();
    s.SetLevel(12);
    ASSERT_EQ(questEvents.size(), 1u);
    // The event carries the level reached, 12, not the 11 levels gained.
    EXPECT_EQ(questEvents[0], std::make_pair(QuestType::Lvl, 12.0));
}

TEST_F(CSGameSettingsTest, SpinCountMarksASyncPointEveryThirtySpins)
{
    CSGameSettings& s = Start();
    EXPECT_EQ(s.lastSendDataOnSpin, 0);
    s.SetSpinCount(29);
    EXPECT_EQ(s.lastSendDataOnSpin, 0);
    s.SetSpinCount(30);
    EXPECT_EQ(s.lastSendDataOnSpin, 30);
    s.SetSpinCount(45);
    // Moves the mark to the current count at once, here to 45, although that is no multiple of
    // thirty.
    s.SendPartialData();
    EXPECT_EQ(s.lastSendDataOnSpin, 45);

    Restart();
    EXPECT_EQ(Start().lastSendDataOnSpin, 45); // the loaded count
}

TEST_F(CSGameSettingsTest, HighscoreCountsEveryWriteButKeepsOnlyABetterScore)
{
    CSGameSettings& s = Start();
    s.SetHighscore(50);
    s.SetHighscore(20);
    EXPECT_EQ(s.highscore(), 50);
    // Both writes count as plays, the worse score of 20 included; only the 50 is kept as the
    // highscore.
    EXPECT_EQ(s.playcount(), 2u);
    EXPECT_EQ(OnDisk().playcount, 2u);
}

// One call of UpdateDaysInRow: the last opening, the present time, the streak before and after,
// and whether the last opening moves to the present time.
struct StreakCase {
    const char* name;
    DateTime lastOpen;
    DateTime now;
    int streakBefore;
    int streakAfter;
    bool lastOpenMoves;
};

TEST_F(CSGameSettingsTest, DaysInARowFollowCalendarDays)
{
    // One calendar day forward adds one, the same day changes nothing and a longer gap gives 0.
    // Hours do not matter: 23:59 to 0:01 is two minutes but a new day. Comparing days of the year
    // would not do: 31 December is day 365 or 366 before day 1, and 10 April of two years has the
    // same month and day although a year has passed.
    const StreakCase cases[] = {
        { "the next day", Local(2024, 4, 9, 23, 59), Local(2024, 4, 10, 0, 1), 3, 4, true },
        { "the same day", Local(2024, 4, 10, 0, 1), Local(2024, 4, 10, 23, 0), 3, 3, true },
        { "two days later", Local(2024, 4, 8, 12), Local(2024, 4, 10, 12), 3, 0, true },
        { "day 100 to day 105", Local(2023, 4, 10), Local(2023, 4, 15), 7, 0, true },
        { "across a year end", Local(2023, 12, 31, 22), Local(2024, 1, 1, 9), 5, 6, true },
        { "across a leap year's end", Local(2024, 12, 31, 22), Local(2025, 1, 1, 9), 5, 6, true },
        { "a year end skipped", Local(2023, 12, 30), Local(2024, 1, 1), 5, 0, true },
        { "the same day a year later", Local(2023, 4, 10), Local(2024, 4, 10), 5, 0, true },
        { "the clock set back", Local(2024, 4, 11), Local(2024, 4, 10), 5, 5, false },
    };
    CSGameSettings& s = Start();
    for (auto const& c : cases) {
        // Both fields are set directly and the clock is moved before the call, so one service can
        // serve all rows.
        s.data.lastOpen = c.lastOpen;
        s.data.daysInRow = c.streakBefore;
        CSTime::SetVirtualNow(c.now);
        s.UpdateDaysInRow();
        EXPECT_EQ(s.data.daysInRow, c.streakAfter) << c.name;
        // With the clock set back, the later date stays. When the clock returns to 11 April, that
        // is the same day again and the streak does not grow.
        EXPECT_EQ(s.data.lastOpen, c.lastOpenMoves ? c.now : c.lastOpen) << c.name;
    }
}

TEST_F(CSGameSettingsTest, TheStartUpdatesTheStreakAndTheNextSaveWritesIt)
{
    Start();
    Restart();
    // One day after the first start, so the second start raises the streak from 0 to 1.
    CSTime::Advance(TimeSpan::FromDays(1));
    CSGameSettings& s = Start();
    EXPECT_EQ(s.data.daysInRow, 1);
    // The new streak is only in memory so far. SetXp below saves the whole record and writes it as
    // well.
    EXPECT_EQ(OnDisk().daysInRow, 0);
    s.SetXp(1);
    EXPECT_EQ(OnDisk().daysInRow, 1);
}

TEST_F(CSGameSettingsTest, TheDailyRewardComesOncePerWholeDaySinceInstall)
{
    // Installing at 23:00 makes calendar days and full 24-hour days differ. The clock has to be
    // set before Start, which takes it as the install date.
    CSTime::SetVirtualNow(Local(2024, 4, 10, 23));
    CSGameSettings& s = Start();
    EXPECT_EQ(s.data.TotalInstallDays(), 0);
    EXPECT_TRUE(s.AvalibleDailyReward()); // -1 < 0 on the first day
    s.DailyRewardCollected();
    EXPECT_FALSE(s.AvalibleDailyReward());
    // Collecting stores the current day count, 0, in installDays. The test 0 < 0 then fails until
    // a whole day has passed and it becomes 0 < 1.
    EXPECT_EQ(OnDisk().installDays, 0);

    CSTime::SetVirtualNow(Local(2024, 4, 11, 22, 59)); // the next calendar day, not yet 24 hours
    EXPECT_EQ(s.data.TotalInstallDays(), 0);
    EXPECT_FALSE(s.AvalibleDailyReward());
    // Exactly 24 hours after the install, one minute later than the check above: the day count
    // becomes 1.
    CSTime::SetVirtualNow(Local(2024, 4, 11, 23));
    EXPECT_EQ(s.data.TotalInstallDays(), 1);
    EXPECT_TRUE(s.AvalibleDailyReward());
    s.DailyRewardCollected();
    EXPECT_FALSE(s.AvalibleDailyReward());
}

TEST_F(CSGameSettingsTest, RewardDayWrapsTheStreak)
{
    CSGameSettings& s = Start();
    s.data.daysInRow = 9;
    // The streak modulo the given length: 9 % 7 = 2, and 9 % 9 = 0. A length of 0 cannot be a
    // divisor and leaves the streak as it is, 9.
    EXPECT_EQ(s.RewardDay(7), 2);
    EXPECT_EQ(s.RewardDay(0), 9);
    EXPECT_EQ(s.RewardDay(-1), 0);
    EXPECT_EQ(s.RewardDay(9), 0);
}

TEST_F(CSGameSettingsTest, SubscriptionRewardDaysFollowTheStoresRecord)
{
    CSGameSettings& s = Start();
    EXPECT_EQ(s.GetSubscriptionRewardDaysCount("vip"), 0); // no purchase service yet

    std::optional<SubscriptionInfo> info;
    // The source reads `info` by reference, so the assignments below change the store's answer
    // without installing it again.
    s.SetSubscriptionInfoSource([&](const std::string& id) { return id == "vip" ? info : std::nullopt; });
    // Collected on 7 April at 13:00, while the fixture's clock says 10 April 12:00. Only whole
    // days count.
    s.data.subscribeRewardCollectedDate = Local(2024, 4, 7, 13);
    EXPECT_EQ(s.GetSubscriptionRewardDaysCount("vip"), 0); // the store knows no such subscription

    // An active subscription counts up to now. Counting up to the date given here, 8 April, would
    // yield 0 and not 2.
    info = SubscriptionInfo { SubscriptionState::True, Local(2024, 4, 8) };
    EXPECT_EQ(s.GetSubscriptionRewardDaysCount("vip"), 2); // 2 days 23 hours since collection
    // An ended subscription counts up to its expiry: from 7 April 13:00 to 9 April 14:00 is 2 days
    // and 1 hour, so 2.
    info = SubscriptionInfo { SubscriptionState::False, Local(2024, 4, 9, 14) };
    EXPECT_EQ(s.GetSubscriptionRewardDaysCount("vip"), 2); // up to the expiry
    // The expiry lies before the collection, and the negative span must come out as 0 rather than
    // as a negative number of days.
    info = SubscriptionInfo { SubscriptionState::Unsupported, Local(2024, 4, 6) };
    EXPECT_EQ(s.GetSubscriptionRewardDaysCount("vip"), 0); // expired before the last collection

    s.SubscriptionDailyRewardCollected();
    EXPECT_EQ(OnDisk().subscribeRewardCollectedDate, Local(2024, 4, 10, 12));
}

TEST_F(CSGameSettingsTest, TimersAreAddedOnceAndRemovedByKey)
{
    CSGameSettings& s = Start();
    // The last member, "Wheel", is the key under which the timer is stored and later removed.
    CSTimerData const wheel { Local(2024, 4, 10, 12), TimeSpan::FromMinutes(30), "Wheel" };
    ASSERT_TRUE(s.AddTimer(wheel).IsOk());
    EXPECT_EQ(OnDisk().timers.at("Wheel"), wheel);

    CSTimerData const other { Local(2024, 4, 10, 13), TimeSpan::FromMinutes(5), "Wheel" };
    // A taken key is refused and the timer saved first stays; to replace one, it has to be removed
    // first.
    EXPECT_TRUE(s.AddTimer(other).IsError());
    EXPECT_TRUE(LogContains("a timer with the key Wheel is already saved"));
    EXPECT_EQ(s.timers().at("Wheel"), wheel);

    // Removing a key that is not there changes nothing and so must not write the file.
    EXPECT_FALSE(Saves(s, [](CSGameSettings& g) { g.RemoveTimer("Present"); }));
    EXPECT_TRUE(Saves(s, [](CSGameSettings& g) { g.RemoveTimer("Wheel"); }));
    EXPECT_TRUE(OnDisk().timers.empty());
}

TEST_F(CSGameSettingsTest, MachineStatisticsAreStoredByName)
{
    CSGameSettings& s = Start();
    GameDataAnalytics stats;
    stats.name = "EgyptSlot";
    stats.spinCount = 5;
    ASSERT_TRUE(s.AddDataAnalytics(stats).IsOk());
    // AddDataAnalytics refuses a name already stored, while SaveDataAnalytics below replaces the
    // entry, so the count goes from 5 to 6.
    EXPECT_TRUE(s.AddDataAnalytics(stats).IsError());
    EXPECT_TRUE(LogContains("statistics named EgyptSlot are already saved"));

    stats.spinCount = 6;
    s.SaveDataAnalytics(stats);
    EXPECT_EQ(OnDisk().listDataAnalytics.at("EgyptSlot").spinCount, 6);
    // The addresses are compared: the getter must hand out the live map, not a copy.
    EXPECT_EQ(&s.GetAnalyticsDataList(), &s.data.listDataAnalytics);
}

TEST_F(CSGameSettingsTest, CoinsPerSourceAreWholeAndSaturate)
{
    CSGameSettings& s = Start();
    // Each amount loses its fraction before it is added: 1000.9 and 500.5 give 1000 + 500 = 1500,
    // where adding first would give 1501. Fractions are cut toward zero, so -100.7 becomes -100.
    s.SaveCoinsToList(1000.9, EarningType::Spined);
    s.SaveCoinsToList(500.5, EarningType::Spined);
    s.SaveCoinsToList(-100.7, EarningType::LoseCoins);
    EXPECT_EQ(s.coinsList().at("Spined"), 1500);
    EXPECT_EQ(s.coinsList().at("LoseCoins"), -100);
    EXPECT_TRUE(LogContains("Spined and coins 1500"));
    EXPECT_EQ(OnDisk().coinsList.at("Spined"), 1500);

    // 3e9 is beyond the 32-bit maximum of 2147483647 by itself, and the second call adds to a
    // total already there. Both must stop at the maximum and not wrap around.
    s.SaveCoinsToList(3e9, EarningType::Purchases);
    s.SaveCoinsToList(3e9, EarningType::Purchases);
    EXPECT_EQ(s.coinsList().at("Purchases"), std::numeric_limits<int32_t>::max());
}

TEST_F(CSGameSettingsTest, AnUnreadableSaveIsKeptAsideAndANewPlayerStarts)
{
    {
        // The inner block closes the stream, so the bytes are in the file before Start reads it.
        std::ofstream out(SavePath(), std::ios::binary);
        out << "not a save at all";
    }
    CSTime::SetVirtualNow(Local(2024, 4, 10, 14, 5, 9), TimeSpan::FromHours(2));
    CSGameSettings& s = Start();
    EXPECT_EQ(s.coins(), 100000);
    EXPECT_EQ(s.AppOpenCount(), 1);
    EXPECT_EQ(OnDisk().appOpenCount, 1);

    // The stamp is in UTC: 14:05:09 local time at an offset of two hours is 12:05:09Z.
    fs::path const kept = DataDir() / "settings.dat.unreadable-20240410T120509Z";
    ASSERT_TRUE(fs::exists(kept));
    EXPECT_EQ(SaveFile::ReadAll(kept.string()).Value(), "not a save at all");
    EXPECT_TRUE(LogContains("The save cannot be read ("));
    EXPECT_TRUE(LogContains("does not start with a SerializedStreamHeader record"));
    EXPECT_TRUE(LogContains("kept as " + kept.string()));
}

TEST_F(CSGameSettingsTest, ASaveWhoseRootIsNotTheRecordIsKeptAsideToo)
{
    // A stream whose root object is a string.
    std::string const stream = std::string(1, '\0') + Int32Bytes(1) + Int32Bytes(-1) + Int32Bytes(1) + Int32Bytes(0) + "\x06" +
        Int32Bytes(1) + Prefixed("hello") + "\x0b";
    ASSERT_TRUE(SaveFile::WriteAtomically(SavePath().string(), stream).IsOk());
    // Takes the name that the fixture's noon clock would give, so the file set aside must get the
    // suffix -2 and the older one is not overwritten.
    ASSERT_TRUE(SaveFile::WriteAtomically((DataDir() / "settings.dat.unreadable-20240410T120000Z").string(), "older").IsOk());
    CSGameSettings& s = Start();
    EXPECT_EQ(s.level(), 1);
    EXPECT_TRUE(LogContains("the root object is not a CSGameData but a string"));
    EXPECT_TRUE(fs::exists(DataDir() / "settings.dat.unreadable-20240410T120000Z-2"));
}

TEST_F(CSGameSettingsTest, AFailedWriteKeepsTheChangeForTheNextSave)
{
    CSGameSettings& s = Start();
    {
        // The limit ends with this block, so the checks and the next save below run without it.
        FileSizeLimit const full(16); // as a full disk: no save fits
        s.SetCoins(777);
    }
    EXPECT_EQ(s.coins(), 777);
    EXPECT_TRUE(LogContains("Save failed, the change is kept in memory"));
    // A failed write must leave the previous file as it was, so the file still holds the starting
    // balance of 100000.
    EXPECT_EQ(OnDisk().coins_double, 100000); // the old save is whole

    // Saving the experience writes the whole record, and the 777 kept in memory goes with it.
    s.SetXp(5);
    EXPECT_EQ(OnDisk().coins_double, 777);
}

TEST_F(CSGameSettingsTest, ADirectoryInTheTemporarysPlaceDoesNotStopSaves)
{
    CSGameSettings& s = Start();
    // A directory under this name keeps a plain file from being created there, so the save has to
    // get past it. The second save checks that this was not a one-time success.
    fs::create_directory(SaveFile::TemporaryPath(SavePath().string()));
    s.SetCoins(777);
    EXPECT_FALSE(LogContains("Save failed"));
    EXPECT_EQ(OnDisk().coins_double, 777);
    s.SetXp(5);
    EXPECT_EQ(OnDisk().xp_double, 5);
}

// Damage done to a default record before it is stored, the check of the value in play after
// loading, and the start of the reason that must be in the log.
struct RangeCase {
    const char* name;
    std::function<void(CSGameData&)> damage;
    std::function<bool(const CSGameSettings&)> inRange;
    const char* logged;
};

// A save may hold what no play makes: counters at the 32-bit limits (the next start or spin
// would overflow them), an experience no run of level-ups could use up. The game plays such
// values in range and logs why.
TEST_F(CSGameSettingsTest, ValuesOutOfRangeArePlayedInRangeWithTheReasonLogged)
{
    // Only the value of this constant is used, so the lambdas below can read it without a capture.
    constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
    // Values are pulled to the nearest bound, and one that is not a number becomes 0. The open
    // count ends one above its limit because the start is counted after the value was brought into
    // range: 1000000000 + 1.
    const RangeCase cases[] = {
        { "appOpenCount at the limit", [](CSGameData& d) { d.appOpenCount = kTop; },
            [](const CSGameSettings& g) { return g.AppOpenCount() == GameDataRanges::kMaxCount + 1; },
            "CSGameData.appOpenCount: 2147483647 is above 1000000000, set to 1000000000" },
        { "level at the limit", [](CSGameData& d) { d.level = kTop; },
            [](const CSGameSettings& g) { return g.level() == GameDataRanges::kMaxLevel; },
            "CSGameData.level: 2147483647 is above 1000000, set to 1000000" },
        { "level below one", [](CSGameData& d) { d.level = std::numeric_limits<int32_t>::min(); },
            [](const CSGameSettings& g) { return g.level() == 1; }, "CSGameData.level: -2147483648 is below 1, set to 1" },
        { "spinCount at the limit", [](CSGameData& d) { d.spinCount = kTop; },
            [](const CSGameSettings& g) { return g.spinCount() == GameDataRanges::kMaxCount; },
            "CSGameData.spinCount: 2147483647 is above 1000000000" },
        { "experience of 1e300", [](CSGameData& d) { d.xp_double = 1e300; }, [](const CSGameSettings& g) { return g.xp() == 1e6; },
            "CSGameData.xp_double: 1.0000000000000001e+300 is above 1000000, set to 1000000" },
        { "experience that is not a number", [](CSGameData& d) { d.xp_double = std::numeric_limits<double>::quiet_NaN(); },
            [](const CSGameSettings& g) { return g.xp() == 0; }, "CSGameData.xp_double: NaN is not a number, set to 0" },
        { "a volume of 40", [](CSGameData& d) { d.volume = 40; }, [](const CSGameSettings& g) { return g.volume() == 1; },
            "CSGameData.volume: 40 is above 1, set to 1" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        CSGameData record;
        c.damage(record);
        // Stored before Restart, so the new service meets the damaged record when it loads.
        ASSERT_TRUE(SaveFile::Store(SavePath().string(), record).IsOk());
        // Drops the lines of earlier rows, so a match below comes from this load.
        ClearLog();
        Restart();
        CSGameSettings& s = Start();
        EXPECT_TRUE(c.inRange(s));
        EXPECT_TRUE(LogContains(std::string("The save holds a value out of range, played in range: ") + c.logged));
        CSGameData const saved = OnDisk(); // and saved so
        // Comparing file and memory as tuples covers the five damaged fields at once. A NaN left
        // in one would fail too, since it is not equal to itself.
        EXPECT_EQ(std::tie(saved.level, saved.xp_double, saved.spinCount, saved.appOpenCount, saved.volume),
            std::tie(s.data.level, s.data.xp_double, s.data.spinCount, s.data.appOpenCount, s.data.volume));
    }
}

// A balance that is not a number is never taken and never saved: the last good save stays.
TEST_F(CSGameSettingsTest, ABalanceThatIsNotANumberIsRefused)
{
    CSGameSettings& s = Start();
    s.SetCoins(5000);
    s.SetCoins(std::numeric_limits<double>::infinity());
    EXPECT_EQ(s.coins(), 5000);
    EXPECT_TRUE(LogContains("A balance of inf is refused; the balance stays 5000"));
    s.SetIsX2BonusActive(true);
    // The argument is itself finite, and only doubling the gain makes it infinite. The balance
    // therefore has to be checked after the bonus, not just on entry.
    s.SetCoins(std::numeric_limits<double>::max()); // doubled past the largest number
    EXPECT_EQ(s.coins(), 5000);

    // Written past SetCoins, which would refuse it, in order to reach the check made when saving.
    s.data.coins_double = std::numeric_limits<double>::quiet_NaN();
    s.SetLevel(3);
    EXPECT_TRUE(LogContains("Save refused, the last save is kept: CSGameData.coins_double: NaN is not a balance"));
    EXPECT_EQ(OnDisk().coins_double, 5000);
    // The refused save writes no part of the record: the level stays 1 in the file although it is
    // 3 in memory.
    EXPECT_EQ(OnDisk().level, 1);
}

TEST_F(CSGameSettingsTest, AnOldSaveGetsOfferFlagsThatSave)
{
    std::string const old = LoadHexFixture("old_without_offer_flags.hex");
    // The bytes after the record must be ignored by the loader and must not make the save
    // unreadable.
    ASSERT_TRUE(SaveFile::WriteAtomically(SavePath().string(), old + "trailing bytes of a longer, older save").IsOk());
    CSGameSettings& s = Start();
    EXPECT_FALSE(s.IsOfferUsed().Get("welcome"));
    // This record is loaded without stored offer flags. The flags it gets must still be tied to
    // saving, or Set would change only memory.
    EXPECT_TRUE(Saves(s, [](CSGameSettings& g) { g.IsOfferUsed().Set("welcome", true); }));
    EXPECT_TRUE(OnDisk().IsOfferUsed.Get("welcome"));
}

TEST_F(CSGameSettingsTest, TheTokenCanBeReadBeforeTheServiceExists)
{
    CSGameData record;
    record.apiToken = "saved-token";
    record.questsData = "[1]";
    ASSERT_TRUE(SaveFile::Store(SavePath().string(), record).IsOk());
    // Start is not called in this test: the static getters have to find the values in the file by
    // themselves.
    EXPECT_EQ(CSGameSettings::ApiToken(), "saved-token");
    EXPECT_EQ(CSGameSettings::QuestData(), "[1]");
}

TEST_F(CSGameSettingsTest, ResetStartsOverAndDeleteRemovesTheFile)
{
    CSGameSettings& s = Start();
    s.SetCoins(5);
    s.Reset();
    EXPECT_EQ(s.coins(), 100000);
    // Reset writes the new record at once, without waiting for another change.
    EXPECT_EQ(OnDisk().coins_double, 100000);
    EXPECT_TRUE(Saves(s, [](CSGameSettings& g) { g.IsOfferUsed().Set("x", true); })); // the new record is bound
    s.Delete();
    EXPECT_FALSE(fs::exists(SavePath()));
}

} // namespace
