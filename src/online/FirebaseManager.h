#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Service.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>

struct GameDataAnalytics;

enum class DesignType { black = 0, blue = 1 };

// Remote configuration and the Firebase-side analytics. On the desktop the configuration comes
// from the game server (api_v1/remoteConfig); the last activated values are kept in the data
// directory, so an offline start reads what the last online one activated. A fetch's values
// become active only when its completion runs, after "quest_mode" was read from the values
// active before: a changed switch takes effect from the next fetch. Events go to the analytics
// queue on the "firebase" channel.
class FirebaseManager final : public engine::Component, public engine::Service<FirebaseManager> {
public:
    static constexpr char const* kCacheFile = "remote-config.json";

    bool isInitialize = false;
    DesignType designType = DesignType::blue;
    // Seconds the dependency check takes before the services count as up.
    float initialiseDelay = 0.1f;

    void GetRemoteConfig(std::function<void()> onComplete);
    bool GetConfigBoolean(std::string const& parametr) const;
    std::string GetConfigString(std::string const& parametr) const;
    // The welcome-wild promotion: only on the very first run of the game.
    bool IsWelcomeWildEnabled() const;
    DesignType DesignTypeValue() const { return designType; }

    // Analytics; each is skipped while the services are not up (but for the devtodev halves the
    // table says are sent in any case).
    void SuccesBuyCoinPackEvent(std::string const& packName, std::string const& price);
    void SuccesBuySaleCoinPackEvent(std::string const& packName, std::string const& price);
    void ErorBuyCoinPackEvent(std::string const& packName, std::string const& price);
    void UpLevelEvent(int level);
    void GetDailyBonusEvent(int dayCount);
    void GetWheelBonusEvent(int dayCount);
    void AcceptPrivacy();
    void DownloadPackEvent(bool success, std::string const& levelName);
    void LevelStart(std::string const& levelName);
    void CurrentRTP(GameDataAnalytics const& analytics);
    void PlayDouble(double result);

protected:
    void Awake() override;
    void Start() override;

private:
    void Fetch(std::function<void(bool fetched)> done);
    void Activate();
    std::filesystem::path CacheFile() const;

    std::map<std::string, std::string> _defaults;
    std::map<std::string, std::string> _active;  // the last activated configuration
    std::map<std::string, std::string> _fetched; // fetched, waiting for activation
    bool _hasFetched = false;
};
