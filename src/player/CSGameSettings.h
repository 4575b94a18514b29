#pragma once

#include "engine/core/Result.h"
#include "engine/scene/Component.h"
#include "engine/scene/Service.h"
#include "player/CSGameData.h"
#include "player/ProductsPurchaseCounter.h"
#include "player/SaveFile.h"
#include "player/SaveNotice.h"
#include "player/SlotSession.h"
#include "player/SubscriptionInfo.h"
#include "shared/EarningType.h"

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class CSGameBackData;

// The one way to the player record: every read and change of coins, level, counters and
// flags. Loads the record when the first instance wakes, keeps it for the whole run and
// writes it whole after each change. A later copy destroys itself.
class CSGameSettings : public engine::Component, public engine::Service<CSGameSettings> {
public:
    static constexpr const char* kFileName = "settings.dat";

    uint32_t lastWin = 0;
    float cashbackPercent = 8;
    // Good saves kept beside the save: how many, and the least time between two of them (a
    // backup is also made of the save a start loads). Content sets them; 0 keeps none.
    int backupKeep = 3;
    double backupEveryMinutes = 5;
    CSGameData data;
    int32_t lastSendDataOnSpin = 0;

    // --- properties (Set* saves unless noted)
    double coins() const { return data.coins_double; }
    void SetCoins(double value); // the balance rule: cashback, Money quest event, double-coins doubling
    int32_t level() const { return data.level; }
    void SetLevel(int32_t value);
    double xp() const { return data.xp_double; }
    void SetXp(double value);
    float cashback() const { return data.cashback; }
    void SetCashback(float value);
    int32_t spinCount() const { return data.spinCount; }
    void SetSpinCount(int32_t value);
    float highscore() const { return data.highscore; }
    void SetHighscore(float value);
    uint32_t playcount() const { return data.playcount; }
    void SetPlaycount(uint32_t value); // saves on change

    // Switches save only when they change.
    bool sound() const { return data.sound; }
    void SetSound(bool value) { SetOnChange(data.sound, value); }
    bool music() const { return data.music; }
    void SetMusic(bool value) { SetOnChange(data.music, value); }
    bool ads() const { return data.ads; }
    void SetAds(bool value) { SetOnChange(data.ads, value); }
    bool firstOpen() const { return data.firstOpen; }
    void SetFirstOpen(bool value) { SetOnChange(data.firstOpen, value); }
    bool isBoughtSomething() const { return data.isBoughtSomething; }
    void SetIsBoughtSomething(bool value) { SetOnChange(data.isBoughtSomething, value); }
    bool IsX2BonusActive() const { return data.isX2BonusActive; }
    void SetIsX2BonusActive(bool value) { SetOnChange(data.isX2BonusActive, value); }
    const std::string& selectedTheme() const { return data.selectedTheme; }
    void SetSelectedTheme(const std::string& value) { SetOnChange(data.selectedTheme, value); }

    bool IsQuestsEnabled() const { return data.IsQuestsEnabled; }
    void SetIsQuestsEnabled(bool value) { SetAndSave(data.IsQuestsEnabled, value); }
    bool IsChrismasOfferUsed() const { return data.isChrismasOfferUsed; }
    void SetIsChrismasOfferUsed(bool value) { SetAndSave(data.isChrismasOfferUsed, value); }

    int32_t zombielandBetStep() const { return data.zombielandBetStep; }
    void SetZombielandBetStep(int32_t value) { SetAndSave(data.zombielandBetStep, value); }
    int32_t luckyFarmBetStep() const { return data.luckyFarmBetStep; }
    void SetLuckyFarmBetStep(int32_t value) { SetAndSave(data.luckyFarmBetStep, value); }
    int32_t egyptBetStep() const { return data.egyptBetStep; }
    void SetEgyptBetStep(int32_t value) { SetAndSave(data.egyptBetStep, value); }
    int32_t greceBetStep() const { return data.greceBetStep; }
    void SetGreceBetStep(int32_t value) { SetAndSave(data.greceBetStep, value); }
    int32_t classicSevenBetStep() const { return data.classicSevenBetStep; }
    void SetClassicSevenBetStep(int32_t value) { SetAndSave(data.classicSevenBetStep, value); }

    float volume() const { return data.volume; }
    void SetVolume(float value) { SetAndSave(data.volume, value); }
    double winCoins() const { return data.winCoins; }
    void SetWinCoins(double value) { SetAndSave(data.winCoins, value); }
    double loseCoins() const { return data.loseCoins; }
    void SetLoseCoins(double value) { SetAndSave(data.loseCoins, value); }
    double winCount() const { return data.winCount; }
    void SetWinCount(double value) { SetAndSave(data.winCount, value); }
    double rtp() const { return data.rtp; }
    void SetRtp(double value) { SetAndSave(data.rtp, value); }

    const std::map<std::string, GameDataAnalytics>& listDataAnalytics() const { return data.listDataAnalytics; }
    void SetListDataAnalytics(std::map<std::string, GameDataAnalytics> value) { SetAndSave(data.listDataAnalytics, std::move(value)); }
    const std::map<std::string, int32_t>& coinsList() const { return data.coinsList; }
    void SetCoinsList(std::map<std::string, int32_t> value) { SetAndSave(data.coinsList, std::move(value)); }

    int32_t AppOpenCount() const { return data.appOpenCount; }
    void SetAppOpenCount(int32_t value) { SetAndSave(data.appOpenCount, value); }

    // Readable before the service exists: then they read the save file as it is.
    static std::optional<std::string> ApiToken();
    void SetApiToken(std::optional<std::string> value) { SetAndSave(data.apiToken, std::move(value)); }
    static std::optional<std::string> QuestData();
    void SetQuestData(std::optional<std::string> value) { SetAndSave(data.questsData, std::move(value)); }

    const std::optional<DailyQuestsSaveData>& DailyQuestsData() const { return data.dailyQuests; }
    void SetDailyQuestsData(std::optional<DailyQuestsSaveData> value) { SetAndSave(data.dailyQuests, std::move(value)); }

    // Held in memory; the next save of another change writes it.
    const std::optional<std::string>& SlotsOrder() const { return data.slotsOrder; }
    void SetSlotsOrder(std::optional<std::string> value) { data.slotsOrder = std::move(value); }

    int32_t installDays() const { return data.installDays; }
    const std::map<std::string, CSTimerData>& timers() const { return data.timers; }
    // Writing a flag saves through the flag map's change callback.
    SaveDataWithId<bool>& IsOfferUsed() { return data.IsOfferUsed; }

    const std::shared_ptr<const CSGameBackData>& currentDataBack() const { return _dataBack; }
    void SetCurrentDataBack(std::shared_ptr<const CSGameBackData> value) { _dataBack = std::move(value); }

    ::ProductsPurchaseCounter& ProductsPurchaseCounter() { return _productsPurchaseCounter; }
    void SetProductsPurchaseCounter(::ProductsPurchaseCounter value) { _productsPurchaseCounter = std::move(value); }

    // The purchase service answers subscription questions once it is up.
    void SetSubscriptionInfoSource(SubscriptionInfoSource source) { _subscriptionInfo = std::move(source); }

    // --- operations
    void CalculateCashback(float coinsDelta);
    void UpdateDaysInRow();
    // A key already present is refused; the timer service removes before it adds.
    engine::Result<void> AddTimer(const CSTimerData& timer);
    void RemoveTimer(const std::string& key);
    bool AvalibleDailyReward() const { return data.installDays < data.TotalInstallDays(); }
    void DailyRewardCollected();
    int RewardDay(int rewardDayCount) const;
    void SubscriptionDailyRewardCollected();
    int GetSubscriptionRewardDaysCount(const std::string& id) const;
    void SaveDataAnalytics(const GameDataAnalytics& stats);
    // A name already present is refused.
    engine::Result<void> AddDataAnalytics(const GameDataAnalytics& stats);
    std::map<std::string, GameDataAnalytics>& GetAnalyticsDataList() { return data.listDataAnalytics; }
    void SaveCoinsToList(double coinsEarned, EarningType type);
    void SendPartialData() { lastSendDataOnSpin = data.spinCount; }

    // --- what a machine screen has under way (held wins, free games, a bonus game)
    // While a screen is open, every save asks it for its state, so the record always holds
    // what a kill at that moment would otherwise lose. Releasing keeps its last state.
    void SetSlotSessionSource(std::function<SlotSnapshot()> source);
    void ReleaseSlotSessionSource();
    // Saves when the screen's state differs from what the record holds of it.
    void SaveSlotSession();
    // Coins a screen that did not live to pay them had won; zero afterwards (in memory: the
    // caller pays them, and that save writes both).
    double TakeUnpaidWin();
    // The free games or bonus game owed on that machine, handed to its screen (in memory: the
    // screen's own state carries them from now on).
    std::optional<SlotFeatures> TakeSlotFeatures(std::string const& machine);

    // Saves asked for while a batch is open are written once, when the last batch closes: a
    // step that moves coins and state in several changes reaches the disk whole.
    class SaveBatch {
    public:
        SaveBatch();
        ~SaveBatch();
        SaveBatch(SaveBatch const&) = delete;
        SaveBatch& operator=(SaveBatch const&) = delete;

    private:
        CSGameSettings* _settings;
    };

    // --- the save file
    std::string FilePath() const;
    void Save();
    void Load();
    void Reset();
    void Delete();
    std::fstream GetFileStream() const;

    // What the start did with a save it could not use, once: the lobby tells the player.
    std::optional<SaveNotice> TakeSaveNotice() { return std::exchange(_notice, std::nullopt); }

    // Benchmarks and simulations may skip the flush to disk; the game never does.
    void SetFlushToDisk(FlushToDisk flush) { _flush = flush; }

protected:
    void Awake() override;

private:
    template<typename T, typename V>
    void SetAndSave(T& member, V&& value)
    {
        member = std::forward<V>(value);
        Save();
    }
    template<typename T, typename V>
    void SetOnChange(T& member, const V& value)
    {
        if (member == value)
            return;
        member = value;
        Save();
    }

    // Points the record's change callbacks (purchase counter, offer flags) at Save.
    void BindRecord();
    static std::string FilePathIn(const std::filesystem::path& directory);
    static std::optional<CSGameData> ReadSavedRecord();
    // Takes the record of the save at `path` (its bytes in `bytes`), ranged, or says why not.
    engine::Result<void> TakeRecord(const std::string& path, std::string& bytes);
    // Plays the newest backup that can be read and writes it as the save (unless saves are
    // held); false when there is none.
    bool RestoreBackup(SaveNotice& notice);
    // A save that could not be moved aside stays where it is and nothing is written over it;
    // each save tries the move again.
    bool KeepHeldSave();
    void BackUp(std::string_view bytes, int mostDropped);

    std::optional<SaveNotice> _notice;
    std::optional<std::string> _heldSave;
    std::optional<DateTime> _lastBackup;

    std::shared_ptr<const CSGameBackData> _dataBack;
    ::ProductsPurchaseCounter _productsPurchaseCounter;
    SubscriptionInfoSource _subscriptionInfo;
    FlushToDisk _flush = FlushToDisk::Yes;
    std::string _buffer;
    SlotSessions _slotSessions;
    std::function<SlotSnapshot()> _slotSource;
    std::optional<SlotSnapshot> _lastSlotSnapshot;
    int _saveHold = 0;
    bool _saveWanted = false;
    bool _slotCheckWanted = false;
};
