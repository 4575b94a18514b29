#include "player/CSGameSettings.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "player/GameDataRanges.h"
#include "player/GameDataSerializer.h"
#include "player/SaveBackups.h"
#include "quests/CSQuestManager.h"
#include "shared/CSTime.h"

#include <cmath>
#include <filesystem>
#include <limits>

namespace {

// Whole coins as the per-source totals keep them: truncated, and held to the 32-bit range
// instead of wrapping.
int32_t ToTotal(double value)
{
    if (std::isnan(value))
        return 0;
    double const whole = std::trunc(value);
    if (whole >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (whole <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(whole);
}

} // namespace

void CSGameSettings::Awake()
{
    if (!ClaimInstance(this))
        return;
    Load();
    if (data.appOpenCount < std::numeric_limits<int32_t>::max())
        data.appOpenCount += 1;
    Save();
    UpdateDaysInRow(); // written by the next save
}

// ---- properties ---------------------------------------------------------------------------

void CSGameSettings::SetCoins(double value)
{
    double const current = data.coins_double;
    double const delta = value - current;
    double balance = value;
    if (delta > 0 && data.isX2BonusActive)
        balance = current + 2 * delta;
    if (!GameDataRanges::IsPlayableBalance(balance)) {
        LOG_ERROR("A balance of ", balance, " is refused; the balance stays ", current);
        return;
    }
    CalculateCashback(static_cast<float>(delta));
    if (delta > 0)
        CSQuestManager::QuestChanged(CSQuestManager::QuestChangeData(QuestType::Money, delta));
    data.coins_double = balance;
    Save();
}

void CSGameSettings::SetLevel(int32_t value)
{
    CSQuestManager::QuestChanged(CSQuestManager::QuestChangeData(QuestType::Lvl, value));
    data.level = value;
    Save();
}

void CSGameSettings::SetXp(double value) { SetAndSave(data.xp_double, value); }
void CSGameSettings::SetCashback(float value) { SetAndSave(data.cashback, value); }

void CSGameSettings::SetSpinCount(int32_t value)
{
    data.spinCount = value;
    Save();
    if (static_cast<int64_t>(value) - lastSendDataOnSpin >= 30)
        lastSendDataOnSpin = value;
}

void CSGameSettings::SetHighscore(float value)
{
    SetPlaycount(data.playcount + 1);
    if (value > data.highscore) {
        data.highscore = value;
        Save();
    }
}

void CSGameSettings::SetPlaycount(uint32_t value) { SetOnChange(data.playcount, value); }

std::optional<std::string> CSGameSettings::ApiToken()
{
    if (auto* settings = Instance())
        return settings->data.apiToken;
    auto const saved = ReadSavedRecord();
    return saved ? saved->apiToken : std::nullopt;
}

std::optional<std::string> CSGameSettings::QuestData()
{
    if (auto* settings = Instance())
        return settings->data.questsData;
    auto const saved = ReadSavedRecord();
    return saved ? saved->questsData : std::nullopt;
}

// ---- operations ---------------------------------------------------------------------------

void CSGameSettings::CalculateCashback(float coinsDelta)
{
    if (coinsDelta <= 0)
        return;
    data.cashback += cashbackPercent * coinsDelta / -100.0f;
    Save();
}

// The streak counts calendar days of the local clock: the next day adds one, a longer gap
// starts over, the same day changes nothing, and a clock set back leaves everything as it is.
void CSGameSettings::UpdateDaysInRow()
{
    DateTime const now = CSTime::Now();
    int64_t const days = (now.StartOfDay() - data.lastOpen.StartOfDay()).Days();
    if (days < 0)
        return;
    if (days == 1)
        data.daysInRow += 1;
    else if (days >= 2)
        data.daysInRow = 0;
    data.lastOpen = now;
}

engine::Result<void> CSGameSettings::AddTimer(const CSTimerData& timer)
{
    if (data.timers.contains(timer.key)) {
        LOG_ERROR("AddTimer: a timer with the key ", timer.key, " is already saved");
        return engine::Error::Make("timer key " + timer.key + " is already saved");
    }
    data.timers.emplace(timer.key, timer);
    Save();
    return {};
}

void CSGameSettings::RemoveTimer(const std::string& key)
{
    if (data.timers.erase(key) > 0)
        Save();
}

void CSGameSettings::DailyRewardCollected()
{
    data.installDays = data.TotalInstallDays();
    Save();
}

int CSGameSettings::RewardDay(int rewardDayCount) const
{
    if (rewardDayCount == 0)
        return data.daysInRow;
    if (rewardDayCount == -1)
        return 0;
    return data.daysInRow % rewardDayCount;
}

void CSGameSettings::SubscriptionDailyRewardCollected()
{
    data.subscribeRewardCollectedDate = CSTime::Now();
    Save();
}

int CSGameSettings::GetSubscriptionRewardDaysCount(const std::string& id) const
{
    if (!_subscriptionInfo)
        return 0;
    std::optional<SubscriptionInfo> const info = _subscriptionInfo(id);
    if (!info)
        return 0;
    DateTime const collected = data.subscribeRewardCollectedDate;
    if (info->subscribed == SubscriptionState::True)
        return static_cast<int>((CSTime::Now() - collected).Days());
    if (info->expireDate > collected)
        return static_cast<int>((info->expireDate - collected).Days());
    return 0;
}

void CSGameSettings::SaveDataAnalytics(const GameDataAnalytics& stats)
{
    data.listDataAnalytics.insert_or_assign(stats.name, stats);
    Save();
}

engine::Result<void> CSGameSettings::AddDataAnalytics(const GameDataAnalytics& stats)
{
    if (!data.listDataAnalytics.emplace(stats.name, stats).second) {
        LOG_ERROR("AddDataAnalytics: statistics named ", stats.name, " are already saved");
        return engine::Error::Make("statistics " + stats.name + " are already saved");
    }
    Save();
    return {};
}

void CSGameSettings::SaveCoinsToList(double coinsEarned, EarningType type)
{
    std::string const name(EarningTypeName(type));
    int32_t& total = data.coinsList[name];
    total = ToTotal(static_cast<double>(total) + static_cast<double>(ToTotal(coinsEarned)));
    LOG_INFO(name, " and coins ", total);
    Save();
}

// ---- the save file ------------------------------------------------------------------------

std::string CSGameSettings::FilePathIn(const std::filesystem::path& directory) { return (directory / kFileName).string(); }

std::string CSGameSettings::FilePath() const { return FilePathIn(GetWorld().DataDirectory()); }

std::optional<CSGameData> CSGameSettings::ReadSavedRecord()
{
    engine::World* world = engine::World::Current();
    if (!world)
        return std::nullopt;
    auto record = SaveFile::Load(FilePathIn(world->DataDirectory()));
    if (record.IsError())
        return std::nullopt;
    return std::move(record).Value();
}

void CSGameSettings::Save()
{
    if (_saveHold > 0) {
        _saveWanted = true;
        return;
    }
    if (_slotSource) {
        SlotSnapshot snapshot = _slotSource();
        if (!_lastSlotSnapshot || !(*_lastSlotSnapshot == snapshot)) {
            data.slotSession = _slotSessions.Text(snapshot);
            _lastSlotSnapshot = std::move(snapshot);
        }
    }
    if (auto const playable = GameDataRanges::CheckPlayable(data); playable.IsError()) {
        LOG_ERROR("Save refused, the last save is kept: ", playable.GetError().message);
        return;
    }
    if (_heldSave && !KeepHeldSave())
        return;
    GameDataSerializer::Serialize(data, _buffer);
    auto const written = SaveFile::WriteAtomically(FilePath(), _buffer, _flush);
    if (written.IsError()) {
        LOG_ERROR("Save failed, the change is kept in memory for the next save: ", written.GetError().message);
        return;
    }
    DateTime const now = CSTime::UtcNow();
    // A clock set back makes a backup due at once rather than never.
    if (!_lastBackup || now < *_lastBackup || (now - *_lastBackup).TotalMinutes() >= backupEveryMinutes)
        BackUp(_buffer, std::numeric_limits<int>::max());
}

void CSGameSettings::BackUp(std::string_view bytes, int mostDropped)
{
    if (backupKeep <= 0)
        return;
    _lastBackup = CSTime::UtcNow();
    auto const added = SaveBackups::Add(FilePath(), bytes, backupKeep, mostDropped);
    if (added.IsError())
        LOG_WARNING("No backup of the save this time: ", added.GetError().message);
}

bool CSGameSettings::KeepHeldSave()
{
    std::error_code error;
    if (std::filesystem::symlink_status(*_heldSave, error).type() == std::filesystem::file_type::not_found) {
        _heldSave.reset(); // gone meanwhile: nothing left to keep
        return true;
    }
    auto const kept = SaveFile::KeepUnreadable(*_heldSave, CSTime::UtcNow());
    if (kept.IsError())
        return false;
    LOG_WARNING("The unreadable save is kept as ", kept.Value(), " now; saving again");
    _heldSave.reset();
    return true;
}

engine::Result<void> CSGameSettings::TakeRecord(const std::string& path, std::string& bytes)
{
    auto read = SaveFile::ReadSave(path);
    if (read.IsError())
        return read.GetError();
    bytes = std::move(read).Value();
    auto record = GameDataSerializer::Deserialize(bytes);
    if (record.IsError())
        return engine::Error::Make(path + ": " + record.GetError().message);
    if (auto const playable = GameDataRanges::CheckPlayable(record.Value()); playable.IsError())
        return engine::Error::Make(path + ": " + playable.GetError().message);
    data = std::move(record).Value();
    for (auto const& note : GameDataRanges::Range(data))
        LOG_WARNING("The save holds a value out of range, played in range: ", note);
    GetWorld().Audio().SetMasterVolume(data.volume);
    return {};
}

bool CSGameSettings::RestoreBackup(SaveNotice& notice)
{
    std::string bytes;
    for (auto const& backup : SaveBackups::List(FilePath())) {
        auto const taken = TakeRecord(backup.path, bytes);
        if (taken.IsError()) {
            LOG_WARNING("The backup cannot be read either: ", taken.GetError().message);
            continue;
        }
        notice.restored = SaveNotice::Restored { backup.path, backup.written, data.level, data.coins_double };
        LOG_WARNING("Restored the backup ", backup.path, " (level ", data.level, ", ", data.coins_double, " coins)");
        if (!_heldSave) {
            auto const written = SaveFile::WriteAtomically(FilePath(), bytes, _flush);
            if (written.IsError())
                LOG_ERROR("Save failed, the change is kept in memory for the next save: ", written.GetError().message);
        }
        return true;
    }
    return false;
}

void CSGameSettings::Load()
{
    std::string const path = FilePath();
    _notice.reset();
    _heldSave.reset();
    SaveFile::RemoveStaleTemporaries(path);
    // A save that cannot even be looked at counts as there: a new player is never written over
    // what might be one.
    std::error_code error;
    auto const status = std::filesystem::symlink_status(path, error);
    bool const present = status.type() != std::filesystem::file_type::not_found;
    std::string bytes;
    if (!present) {
        SaveNotice notice;
        if (RestoreBackup(notice)) {
            LOG_WARNING("The save is missing; its newest good backup is played");
            _notice = notice;
        } else {
            Reset();
        }
    } else if (auto const taken = TakeRecord(path, bytes); taken.IsOk()) {
        // The save a start could read is a good one. The content may not have said yet how many
        // to keep, so at most the oldest one goes: starts in a row never pile backups up, nor
        // cut a longer row the content keeps.
        BackUp(bytes, 1);
    } else {
        SaveNotice notice;
        notice.unreadable = true;
        auto const kept = SaveFile::KeepUnreadable(path, CSTime::UtcNow());
        if (kept.IsOk())
            notice.keptAs = kept.Value();
        else
            _heldSave = path;
        bool const restored = RestoreBackup(notice);
        LOG_ERROR("The save cannot be read (", taken.GetError().message, "); ",
            kept.IsOk() ? "kept as " + kept.Value()
                        : "it could not be kept aside (" + kept.GetError().message + "), so it stays and nothing is saved until it can be",
            restored ? "; its newest good backup is played" : "; starting a new player");
        if (!restored) {
            data = CSGameData {};
            BindRecord();
            Save();
        }
        _notice = notice;
    }
    lastSendDataOnSpin = data.spinCount;
    _slotSessions = SlotSessions::Parse(data.slotSession);
    BindRecord();
}

void CSGameSettings::BindRecord()
{
    _productsPurchaseCounter = ::ProductsPurchaseCounter(data.productsPurchaseCount);
    _productsPurchaseCounter.OnDataChanged = [this] {
        data.productsPurchaseCount = _productsPurchaseCounter.ToList();
        Save();
    };
    data.IsOfferUsed.onDataChanged = [this] { Save(); };
}

void CSGameSettings::Reset()
{
    Delete();
    data = CSGameData {};
    _slotSessions = {};
    _lastSlotSnapshot.reset();
    BindRecord();
    Save();
}

void CSGameSettings::Delete()
{
    std::error_code error;
    std::filesystem::remove(FilePath(), error);
    if (error)
        LOG_ERROR("Cannot delete the save ", FilePath(), ": ", error.message());
}

std::fstream CSGameSettings::GetFileStream() const
{
    std::string const path = FilePath();
    std::fstream stream(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!stream.is_open())
        stream.open(path, std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
    return stream;
}

// ---- machine screen state ------------------------------------------------------------------

void CSGameSettings::SetSlotSessionSource(std::function<SlotSnapshot()> source)
{
    _slotSource = std::move(source);
    _lastSlotSnapshot.reset();
}

void CSGameSettings::ReleaseSlotSessionSource()
{
    if (!_slotSource)
        return;
    _slotSessions.Fold(_slotSource());
    _slotSource = nullptr;
    _lastSlotSnapshot.reset();
    data.slotSession = _slotSessions.Text();
    Save();
}

void CSGameSettings::SaveSlotSession()
{
    if (!_slotSource)
        return;
    if (_saveHold > 0) {
        _slotCheckWanted = true;
        return;
    }
    if (!_lastSlotSnapshot || !(*_lastSlotSnapshot == _slotSource()))
        Save();
}

double CSGameSettings::TakeUnpaidWin()
{
    double const owed = _slotSessions.unpaid;
    if (owed <= 0)
        return 0;
    _slotSessions.unpaid = 0;
    data.slotSession = _slotSessions.Text(_lastSlotSnapshot);
    return owed;
}

std::optional<SlotFeatures> CSGameSettings::TakeSlotFeatures(std::string const& machine)
{
    auto it = _slotSessions.machines.find(machine);
    if (it == _slotSessions.machines.end())
        return std::nullopt;
    SlotFeatures features = it->second;
    _slotSessions.machines.erase(it);
    // The snapshot the record holds no longer matches: the next save writes the screen's own.
    _lastSlotSnapshot.reset();
    return features;
}

CSGameSettings::SaveBatch::SaveBatch()
    : _settings(CSGameSettings::Instance())
{
    if (_settings)
        ++_settings->_saveHold;
}

CSGameSettings::SaveBatch::~SaveBatch()
{
    if (!_settings || --_settings->_saveHold > 0)
        return;
    bool const save = _settings->_saveWanted;
    bool const check = _settings->_slotCheckWanted;
    _settings->_saveWanted = false;
    _settings->_slotCheckWanted = false;
    if (save)
        _settings->Save();
    else if (check)
        _settings->SaveSlotSession();
}
