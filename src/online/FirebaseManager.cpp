#include "online/FirebaseManager.h"

#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"
#include "online/CSAnalytics.h"
#include "online/CSRequestManager.h"
#include "player/CSGameSettings.h"
#include "player/CSUtilities.h"
#include "player/GameDataAnalytics.h"

#include <fstream>

namespace {

using Json = nlohmann::json;

double Coins()
{
    auto* settings = CSGameSettings::Instance();
    return settings ? settings->coins() : 0;
}

std::string FormattedCoins() { return CSUtilities::FormatNumber(Coins()); }

} // namespace

void FirebaseManager::Awake()
{
    if (!ClaimInstance(this))
        return;
    auto* settings = CSGameSettings::Instance();
    _defaults = { { "design_ui_variant", "black" }, { "quest_mode", settings && !settings->IsQuestsEnabled() ? "false" : "true" },
        { "welcome_wild", "true" }, { "slots_order", "" } };
    // What the last fetch activated, if an earlier run got that far.
    if (auto const file = CacheFile(); !file.empty()) {
        std::error_code error;
        if (std::filesystem::exists(file, error)) {
            auto json = engine::LoadJsonFile(file);
            if (json && json->is_object()) {
                for (auto const& [key, value] : json->items())
                    if (value.is_string())
                        _active[key] = value.get<std::string>();
            } else {
                LOG_WARNING("The cached remote configuration cannot be read; the defaults are used: ",
                    json ? std::string("not an object") : json.GetError().message);
            }
        }
    }
}

void FirebaseManager::Start()
{
    if (Instance() != this)
        return;
    engine::Handle<FirebaseManager> self(this);
    GetWorld().Timers().After(initialiseDelay,
        [self] {
            auto* firebase = self.Get();
            if (!firebase)
                return;
            firebase->isInitialize = true;
            LOG_INFO("Remote configuration and analytics ready");
            // The first fetch has no completion: its values wait for the next activation.
            firebase->Fetch(nullptr);
        },
        { this, true });
}

std::filesystem::path FirebaseManager::CacheFile() const
{
    auto const& dir = GetWorld().DataDirectory();
    return dir.empty() ? std::filesystem::path {} : dir / kCacheFile;
}

void FirebaseManager::Fetch(std::function<void(bool)> done)
{
    auto* requests = CSRequestManager::Instance();
    if (!requests) {
        if (done)
            done(false);
        return;
    }
    engine::Handle<FirebaseManager> self(this);
    // The start scene waits for this answer: a server that does not answer keeps the player
    // at the loading bar no longer than the start's wait.
    double const bound = std::max(1.0, requests->settings.startWait);
    requests->GetData(
        std::string(protocol::remoteConfig),
        [self, done = std::move(done)](std::optional<std::string> const& text) {
            auto* firebase = self.Get();
            bool fetched = false;
            if (firebase && text) {
                auto const json = Json::parse(*text, nullptr, false);
                if (json.is_object() && json.contains("values") && json["values"].is_object()) {
                    std::map<std::string, std::string> values;
                    for (auto const& [key, value] : json["values"].items())
                        if (value.is_string())
                            values[key] = value.get<std::string>();
                    firebase->_fetched = std::move(values);
                    firebase->_hasFetched = true;
                    fetched = true;
                }
            }
            if (done)
                done(fetched);
        },
        bound);
}

void FirebaseManager::GetRemoteConfig(std::function<void()> onComplete)
{
    if (!isInitialize) {
        if (onComplete)
            onComplete();
        return;
    }
    engine::Handle<FirebaseManager> self(this);
    Fetch([self, onComplete = std::move(onComplete)](bool fetched) {
        auto* firebase = self.Get();
        if (firebase) {
            if (!fetched) {
                LOG_INFO("GetRemoteConfig failed");
            } else {
                // Read before this fetch is active: a change shows from the next fetch on.
                if (auto* settings = CSGameSettings::Instance())
                    settings->SetIsQuestsEnabled(firebase->GetConfigBoolean("quest_mode"));
                LOG_INFO("GetRemoteConfig successful");
            }
            firebase->Activate();
        }
        if (onComplete)
            onComplete();
    });
}

void FirebaseManager::Activate()
{
    if (!_hasFetched)
        return;
    _active = std::move(_fetched);
    _fetched.clear();
    _hasFetched = false;
    auto const file = CacheFile();
    if (file.empty())
        return;
    Json json = Json::object();
    for (auto const& [key, value] : _active)
        json[key] = value;
    auto temporary = file;
    temporary += ".tmp";
    std::ofstream(temporary, std::ios::trunc) << json.dump(2) << '\n';
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error)
        LOG_WARNING("The remote configuration cannot be cached: ", error.message());
}

bool FirebaseManager::GetConfigBoolean(std::string const& parametr) const
{
    std::string const value = GetConfigString(parametr);
    return value == "true" || value == "1";
}

std::string FirebaseManager::GetConfigString(std::string const& parametr) const
{
    if (auto it = _active.find(parametr); it != _active.end())
        return it->second;
    auto it = _defaults.find(parametr);
    return it == _defaults.end() ? std::string {} : it->second;
}

bool FirebaseManager::IsWelcomeWildEnabled() const
{
    auto* settings = CSGameSettings::Instance();
    if (settings && settings->AppOpenCount() > 1)
        return false;
    return GetConfigBoolean("welcome_wild");
}

void FirebaseManager::SuccesBuyCoinPackEvent(std::string const& packName, std::string const& price)
{
    if (isInitialize)
        CSAnalytics::Firebase(
            "buy_coin_pack", { { "package_name", packName }, { "package_cost", price }, { "current_coins", FormattedCoins() } });
}

void FirebaseManager::SuccesBuySaleCoinPackEvent(std::string const& packName, std::string const& price)
{
    if (isInitialize)
        CSAnalytics::Firebase(
            "buy_coins_sale", { { "buy_coins_sale", packName }, { "package_cost", price }, { "current_coins", FormattedCoins() } });
}

void FirebaseManager::ErorBuyCoinPackEvent(std::string const& packName, std::string const& price)
{
    if (isInitialize)
        CSAnalytics::Firebase("buy_coin_pack_error", { { "package_name", packName }, { "package_cost", price } });
}

void FirebaseManager::UpLevelEvent(int level)
{
    if (!isInitialize)
        return;
    std::string const coins = FormattedCoins();
    Json const levelParameters { { "level", level }, { "value", coins } };
    CSAnalytics::Firebase("level_up", levelParameters);
    CSAnalytics::Firebase("current_coins", { { "coins", coins } });
    if (level == 5 || level == 10 || level == 20) {
        CSAnalytics::Firebase("ReachLevel_" + std::to_string(level), levelParameters);
        CSAnalytics::Firebase("current_coins", { { "coins", coins } });
    }
    // The devtodev level-up carries the coin totals by source, the balance among them.
    Json resources = Json::object();
    if (auto* settings = CSGameSettings::Instance()) {
        auto list = settings->coinsList();
        list["current_coins"] = static_cast<int32_t>(std::min(Coins(), 2147483647.0));
        settings->SetCoinsList(list);
        for (auto const& [key, count] : list) {
            LOG_DEBUG(key, " have coins: ", count);
            resources[key] = count;
        }
    }
    CSAnalytics::DevToDev("level_up", { { "level", level }, { "resources", resources } });
}

void FirebaseManager::GetDailyBonusEvent(int dayCount)
{
    if (isInitialize)
        CSAnalytics::Firebase("get_daily_bonus", { { "day_count", dayCount + 1 } });
    CSAnalytics::DevToDev("get_daily_bonus", { { "day_count", dayCount + 1 } });
}

void FirebaseManager::GetWheelBonusEvent(int dayCount)
{
    if (isInitialize)
        CSAnalytics::Firebase("activate_wheel_bonus", { { "day_count", dayCount } });
    CSAnalytics::DevToDev("activate_wheel_bonus", { { "day_count", dayCount } });
}

void FirebaseManager::AcceptPrivacy()
{
    if (isInitialize)
        CSAnalytics::Firebase("accept_privacy", Json::object());
    CSAnalytics::DevToDev("accept_privacy", Json::object());
}

void FirebaseManager::DownloadPackEvent(bool success, std::string const& levelName)
{
    if (!isInitialize)
        return;
    std::string const name = std::string(success ? "succes_download " : "error_download ") + levelName;
    CSAnalytics::Firebase(name, Json::object());
    CSAnalytics::DevToDev(name, Json::object());
}

void FirebaseManager::LevelStart(std::string const& levelName)
{
    if (isInitialize)
        CSAnalytics::Firebase("screen_view", { { "screen_name", levelName }, { "screen_class", levelName } });
}

void FirebaseManager::CurrentRTP(GameDataAnalytics const& analytics)
{
    if (!isInitialize)
        return;
    double const coins = Coins();
    CSAnalytics::Firebase("earn_virtual_currency",
        { { "value", analytics.winCoins }, { "virtual_currency_name", "coins" }, { "current_coins", coins }, { "rtp", analytics.rtp } });
    CSAnalytics::Firebase("spend_virtual_currency",
        { { "value", analytics.loseCoins }, { "virtual_currency_name", "coins" }, { "current_coins", coins }, { "rtp", analytics.rtp } });
    nlohmann::ordered_json table;
    table["spend_virtual_currency"] = analytics.loseCoins;
    table["earn_virtual_currency"] = analytics.winCoins;
    table["virtual_currency_name"] = "coins";
    table["current_coins"] = coins;
    table["rtpwithout Bonus"] = analytics.rtp;
    table["spin_count"] = analytics.spinCount;
    table["rtp"] = analytics.rtpWithBonus;
    table["Free spin_count"] = analytics.freeSpinCount;
    Json const parameters = Json::parse(table.dump());
    CSAnalytics::DevToDev(analytics.name + "_rtp", parameters);
    CSAnalytics::Firebase(analytics.name + "_rtp", parameters);
    if (analytics.spinCount == 100) {
        CSAnalytics::Firebase("spin_count", { { "value", 100 } });
        CSAnalytics::DevToDev("spin_count", { { "value", 100 } });
    }
}

void FirebaseManager::PlayDouble(double result)
{
    if (isInitialize)
        CSAnalytics::Firebase("double_play", { { "value", result } });
}
